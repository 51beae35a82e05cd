// SPDX-License-Identifier: MIT
// Doubles of the fixed form's range (1e-5 <= |v| < 1e15) written by
// shortest_fixed and by std::to_chars (fixed), compared byte for byte: random
// bit patterns over the range, every double within 1000 ulps of each power of
// ten and of two in it, and random decimals of 15 to 17 significant digits
// from 1e-5 to 1e5. Prints the counts, the mismatches (the first few of them)
// and the longest text. Optional arguments: the number of random bit patterns
// (2e9), of random decimals (1e8) and of threads (6).
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "rfdesk/shortest_double.h"

namespace {

constexpr double kLow = 1e-5;
constexpr double kHigh = 1e15;

bool in_range(double v) {
  const double a = std::fabs(v);
  return a >= kLow && a < kHigh;
}

std::mutex print;

struct Tally {
  std::uint64_t checked = 0;
  std::uint64_t bad = 0;
  int longest = 0;

  void check(double v) {
    char want[48];
    char got[48];
    const char* we = std::to_chars(want, want + 40, v, std::chars_format::fixed).ptr;
    const char* ge = rfdesk::shortest_fixed(got, v);
    const int len = static_cast<int>(ge - got);
    if (len > longest) longest = len;
    ++checked;
    if (we - want != len || std::memcmp(want, got, static_cast<std::size_t>(len)) != 0) {
      if (++bad <= 20) {
        std::lock_guard<std::mutex> lock(print);
        std::printf("mismatch %016llx: to_chars %.*s, shortest_fixed %.*s\n",
                    static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v)), static_cast<int>(we - want),
                    want, len < 0 || len > 40 ? 0 : len, got);
      }
    }
  }
};

struct Total {
  std::atomic<std::uint64_t> checked{0};
  std::atomic<std::uint64_t> bad{0};
  std::atomic<int> longest{0};

  void add(const Tally& t) {
    checked += t.checked;
    bad += t.bad;
    int seen = longest.load();
    while (t.longest > seen && !longest.compare_exchange_weak(seen, t.longest)) {
    }
  }
  void report(const char* what) const {
    std::printf("%s: checked %llu doubles, %llu mismatches, longest text %d bytes\n", what,
                static_cast<unsigned long long>(checked.load()), static_cast<unsigned long long>(bad.load()),
                longest.load());
    std::fflush(stdout);
  }
};

// Runs work(thread index, share) on each thread and totals the tallies.
template <typename Work>
void on_threads(unsigned threads, std::uint64_t count, Total& total, Work work) {
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < threads; ++i) {
    const std::uint64_t share = count / threads + (i < count % threads ? 1 : 0);
    pool.emplace_back([&, i, share] {
      Tally t;
      work(i, share, t);
      total.add(t);
    });
  }
  for (auto& th : pool) th.join();
}

}  // namespace

int main(int argc, char** argv) {
  const auto random_bits = argc > 1 ? static_cast<std::uint64_t>(std::atof(argv[1])) : 2'000'000'000ull;
  const auto random_decimals = argc > 2 ? static_cast<std::uint64_t>(std::atof(argv[2])) : 100'000'000ull;
  unsigned threads = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 6;
  if (threads < 1) threads = 1;

  // Every bit pattern of the range equally likely, so each binade alike.
  const std::uint64_t first = std::bit_cast<std::uint64_t>(kLow);
  const std::uint64_t last = std::bit_cast<std::uint64_t>(std::nextafter(kHigh, 0.0));
  Total patterns;
  on_threads(threads, random_bits, patterns, [&](unsigned i, std::uint64_t n, Tally& t) {
    std::mt19937_64 rng(1000 + i);
    std::uniform_int_distribution<std::uint64_t> bits(first, last);
    for (std::uint64_t k = 0; k < n; ++k) {
      const std::uint64_t b = bits(rng) | (k & 1) << 63;
      t.check(std::bit_cast<double>(b));
    }
  });
  patterns.report("random bit patterns");

  // Near each power of ten and of two: where the interval below narrows, and
  // where the digit count changes.
  std::vector<double> centres;
  for (int k = -5; k <= 15; ++k) centres.push_back(std::strtod(("1e" + std::to_string(k)).c_str(), nullptr));
  for (int k = -17; k <= 50; ++k) centres.push_back(std::ldexp(1.0, k));
  Total near;
  on_threads(threads, centres.size(), near, [&](unsigned i, std::uint64_t, Tally& t) {
    for (std::size_t c = i; c < centres.size(); c += threads) {
      const auto centre = static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(centres[c]));
      for (std::int64_t d = -1000; d <= 1000; ++d) {
        const double v = std::bit_cast<double>(static_cast<std::uint64_t>(centre + d));
        if (!in_range(v)) continue;
        t.check(v);
        t.check(-v);
      }
    }
  });
  near.report("within 1000 ulps of powers of ten and two");

  // Decimals of 15 to 17 significant digits, read as doubles: what a design's
  // losses and VSWRs look like, with a mantissa's last digits in play.
  Total decimals;
  on_threads(threads, random_decimals, decimals, [&](unsigned i, std::uint64_t n, Tally& t) {
    std::mt19937_64 rng(2000 + i);
    std::uniform_int_distribution<int> length(15, 17);
    std::uniform_int_distribution<int> decade(-5, 4);
    for (std::uint64_t k = 0; k < n; ++k) {
      const int len = length(rng);
      std::uint64_t low = 1;
      for (int d = 1; d < len; ++d) low *= 10;
      std::uniform_int_distribution<std::uint64_t> digits(low, 10 * low - 1);
      char text[48];
      char* e = std::to_chars(text, text + 24, digits(rng)).ptr;
      *e++ = 'e';
      e = std::to_chars(e, text + 48, decade(rng) - (len - 1)).ptr;
      double v = 0;
      std::from_chars(text, e, v);
      if (k & 1) v = -v;
      if (!in_range(v)) continue;
      t.check(v);
    }
  });
  decimals.report("decimals of 15-17 digits, 1e-5 to 1e5");

  const std::uint64_t bad = patterns.bad.load() + near.bad.load() + decimals.bad.load();
  std::printf("total: %llu doubles, %llu mismatches\n",
              static_cast<unsigned long long>(patterns.checked.load() + near.checked.load() + decimals.checked.load()),
              static_cast<unsigned long long>(bad));
  return bad == 0 ? 0 : 1;
}
