// SPDX-License-Identifier: MIT
// Driver for find_rounding_cases.sh: random Y-parameters as a user types them
// (magnitudes of four significant digits, angles to a tenth of a degree),
// most of them near a zero denominator, converted by the unchecked shortcut; where a check would have given up, the
// direct conversion too, and every difference is printed as a table row.
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "devfile/y_to_s.h"

namespace devfile {
thread_local bool search_unsure = false;
}

namespace {

constexpr double kRad = 3.14159265358979323846 / 180;

struct Outcome {
  int error = 0;
  devfile::TwoPort s{};
  bool operator==(const Outcome& o) const {
    if (error != o.error) return false;
    if (error) return true;
    for (std::size_t i = 0; i < 8; ++i)
      if (s[i].value() != o.s[i].value()) return false;
    return true;
  }
};

Outcome run(devfile::TwoPort (*f)(const devfile::TwoPort&), const devfile::TwoPort& y) {
  Outcome o;
  try {
    o.s = f(y);
  } catch (const rf::RunError& e) {
    o.error = e.number();
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 240;
  const int wanted = argc > 2 ? std::atoi(argv[2]) : 12;
  std::atomic<long> tried{0}, unsure{0};
  std::atomic<int> found{0}, errors_found{0};
  std::mutex out;
  std::set<std::string> seen;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  auto work = [&](unsigned seed) {
    std::mt19937_64 g(seed);
    std::uniform_int_distribution<int> digits(1000, 9999), decade(-5, -1), tenths(-3600, 3600);
    std::uniform_real_distribution<double> unit(0, 1);
    long n = 0;
    while (found < wanted) {
      if ((++n & 0xfff) == 0 && std::chrono::steady_clock::now() > end) break;
      char text[8][24];
      devfile::TwoPort y;
      for (std::size_t k = 0; k < 8; k += 2) {
        std::snprintf(text[k], sizeof text[k], "%de%d", digits(g), decade(g) - 3);
        std::snprintf(text[k + 1], sizeof text[k + 1], "%.1f", tenths(g) / 10.0);
      }
      if (g() % 4) {
        // Most tries near a zero denominator, (1 + y11)(1 + y22) = y12 y21
        // (normalised), where the sums cancel and any change in their last
        // digit shows in the figures: y21 from the others, to the digits typed.
        auto normalised = [&](int k) {
          return std::polar(std::strtod(text[k], nullptr) * 50, std::strtod(text[k + 1], nullptr) * kRad);
        };
        // Off the zero by a small part, so that the figures stay near those of
        // a device (parameters up to about 100).
        const std::complex<double> off = std::polar(std::pow(10.0, -3 + 1.5 * unit(g)), 360 * kRad * unit(g));
        const std::complex<double> y21 = (1.0 + normalised(0)) * (1.0 + normalised(6)) / normalised(4) * (1.0 + off);
        std::snprintf(text[2], sizeof text[2], "%.4g", std::abs(y21) / 50);
        std::snprintf(text[3], sizeof text[3], "%.1f", std::arg(y21) / kRad);
      }
      for (std::size_t k = 0; k < 8; ++k) y[k] = std::strtof(text[k], nullptr);
      devfile::search_unsure = false;
      const Outcome fast = run(devfile::y_to_s, y);
      if (!devfile::search_unsure) continue;
      ++unsure;
      const Outcome direct = run(devfile::y_to_s_direct, y);
      if (fast == direct) continue;
      bool device_like = std::abs(y[2].dvalue()) <= 1;
      for (std::size_t k = 0; k < 8 && !direct.error; k += 2) device_like &= std::abs(direct.s[k].dvalue()) <= 200;
      if (!device_like) continue;
      // Mostly digits that differ; a few where the direct way raises an error.
      const bool raised = direct.error != 0 || fast.error != 0;
      if (raised && errors_found >= 3) continue;
      std::string row = "{";
      for (std::size_t k = 0; k < 8; ++k) row += std::string(k ? ", " : "") + text[k] + "f";
      row += "},";
      std::lock_guard lock(out);
      if (!seen.insert(row).second) continue;
      ++found;
      if (raised) ++errors_found;
      std::printf("%s  // fast %d, direct %d", row.c_str(), fast.error, direct.error);
      for (std::size_t k = 0; !raised && k < 8; ++k)
        if (fast.s[k].value() != direct.s[k].value())
          std::printf(" [%zu] %.9g vs %.9g", k, fast.s[k].dvalue(), direct.s[k].dvalue());
      std::printf("\n");
      std::fflush(stdout);
    }
    tried += n;
  };
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < 4; ++t) threads.emplace_back(work, 77 + t);
  for (auto& t : threads) t.join();
  std::fprintf(stderr, "%ld conversions, %ld where a check gives up, %d that round differently\n", tried.load(),
               unsure.load(), found.load());
  return found ? 0 : 1;
}
