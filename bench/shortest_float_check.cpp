// SPDX-License-Identifier: MIT
// Every float of the fixed form's range (1e-5 <= |v| < 1e15), both signs,
// written by shortest_fixed and by std::to_chars (fixed), compared byte for
// byte. Prints the count checked, the mismatches (the first few of them) and
// the longest text. Optional argument: the number of threads (6).
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "rfdesk/shortest_float.h"

int main(int argc, char** argv) {
  unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 6;
  if (threads < 1) threads = 1;
  // The floats rfdesk writes in the fixed form: those a double in [1e-5, 1e15)
  // rounds to, 1e-5f (just below 1e-5) to 1e15f (just below 1e15).
  const std::uint32_t first = std::bit_cast<std::uint32_t>(static_cast<float>(1e-5));
  const std::uint32_t last = std::bit_cast<std::uint32_t>(static_cast<float>(std::nextafter(1e15, 0.0))) + 1;

  std::atomic<std::uint64_t> checked{0};
  std::atomic<std::uint64_t> mismatches{0};
  std::atomic<int> longest{0};
  std::atomic<std::uint32_t> next{first};
  std::mutex print;
  constexpr std::uint32_t kChunk = 1u << 16;
  auto work = [&] {
    std::uint64_t n = 0;
    std::uint64_t bad = 0;
    int most = 0;
    for (;;) {
      const std::uint32_t from = next.fetch_add(kChunk);
      if (from >= last) break;
      const std::uint32_t to = last - from < kChunk ? last : from + kChunk;
      for (std::uint32_t b = from; b < to; ++b) {
        for (std::uint32_t sign : {0u, 0x80000000u}) {
          const float v = std::bit_cast<float>(b | sign);
          char want[48];
          char got[48];
          const char* we = std::to_chars(want, want + 40, v, std::chars_format::fixed).ptr;
          const char* ge = rfdesk::shortest_fixed(got, v);
          const int len = static_cast<int>(ge - got);
          if (len > most) most = len;
          ++n;
          if (we - want != len || std::memcmp(want, got, static_cast<std::size_t>(len)) != 0) {
            if (++bad <= 20) {
              std::lock_guard<std::mutex> lock(print);
              std::printf("mismatch %08x: to_chars %.*s, shortest_fixed %.*s\n", b | sign,
                          static_cast<int>(we - want), want, len, got);
            }
          }
        }
      }
    }
    checked += n;
    mismatches += bad;
    int seen = longest.load();
    while (most > seen && !longest.compare_exchange_weak(seen, most)) {
    }
  };
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < threads; ++i) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  std::printf("checked %llu floats, %llu mismatches, longest text %d bytes\n",
              static_cast<unsigned long long>(checked.load()), static_cast<unsigned long long>(mismatches.load()),
              longest.load());
  return mismatches.load() == 0 ? 0 : 1;
}
