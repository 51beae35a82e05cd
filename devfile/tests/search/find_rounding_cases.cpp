// SPDX-License-Identifier: MIT
// Driver for find_rounding_cases.sh: random Y-parameters as a user types them
// (magnitudes of four significant digits, angles to a tenth of a degree),
// most of them near a zero denominator, converted by the unchecked shortcut; where a check would have given up, the
// direct conversion too, and every difference is printed as a table row.
#include <math.h>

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
thread_local bool search_unsure_abs = false, search_unsure_ulps = false;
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

namespace {

int search_magnitudes(double seconds, int wanted) {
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
      devfile::search_unsure_abs = devfile::search_unsure_ulps = false;
      const Outcome fast = run(devfile::y_to_s, y);
      if (!devfile::search_unsure_abs && !devfile::search_unsure_ulps) continue;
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

}  // namespace

// The angle check guards the arguments, where the shortcut's arctangent and
// the library's may round to neighbouring singles. Those of 1 + y11 and
// 1 + y22 enter the denominator; near its zero a single's step there shows in
// every figure. So first every typed admittance (five significant digits up to
// 1 S, a tenth of a degree) whose 1 + y argument rounds apart, then each of
// them as y11 or y22 of random devices near a zero denominator.
namespace {

struct Typed {
  char mag[16], deg[16];
};

// The argument of 1 + y50 (normalised) as polar() takes it, rounded to a single
// by the shortcut's arctangent and by the library's.
bool argument_rounds_apart(float mag, double s, double c) {
  const float m = static_cast<float>(mag * 50.0);
  const float g = static_cast<float>(m * c), b = static_cast<float>(m * s);
  const float a = static_cast<float>(g + 1.0);
  const float r = static_cast<float>(std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b));
  const double den = static_cast<double>(a) + r;
  if (den == 0) return false;
  return static_cast<float>(devfile::quick_atan(b, den) * 2) != static_cast<float>(std::atan(b / den) * 2);
}

std::vector<Typed> arguments_apart(unsigned threads) {
  std::vector<std::string> mags;
  for (int e = -9; e <= -5; ++e)
    for (int d = 10000; d <= 99999; ++d) mags.push_back(std::to_string(d) + "e" + std::to_string(e));
  mags.push_back("1");
  std::vector<float> mag_values;
  for (const auto& m : mags) mag_values.push_back(std::strtof(m.c_str(), nullptr));
  std::vector<Typed> found;
  std::mutex out;
  auto work = [&](unsigned first) {
    for (int tenths = -3600 + static_cast<int>(first); tenths <= 3600; tenths += static_cast<int>(threads)) {
      char deg[16];
      std::snprintf(deg, sizeof deg, "%.1f", tenths / 10.0);
      const float t = static_cast<float>(std::strtof(deg, nullptr) / devfile::kDegreesPerRadian);
      double s = 0, c = 0;
      ::sincos(t, &s, &c);
      for (std::size_t i = 0; i < mags.size(); ++i) {
        if (!argument_rounds_apart(mag_values[i], s, c)) continue;
        Typed typed;
        std::snprintf(typed.mag, sizeof typed.mag, "%s", mags[i].c_str());
        std::snprintf(typed.deg, sizeof typed.deg, "%s", deg);
        std::lock_guard lock(out);
        found.push_back(typed);
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work, t);
  for (auto& t : pool) t.join();
  std::fprintf(stderr, "%zu of %zu typed admittances give 1 + y an argument that rounds apart\n", found.size(),
               mags.size() * 7201);
  return found;
}

int search_angles(double seconds, int wanted, unsigned threads) {
  const std::vector<Typed> apart = arguments_apart(threads);
  std::atomic<int> found{0};
  std::atomic<std::size_t> next{0};
  std::atomic<long> tried{0};
  std::mutex out;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  auto work = [&](unsigned seed) {
    std::mt19937_64 g(seed);
    std::uniform_int_distribution<int> digits(1000, 9999), decade(-5, -1), tenths(-3600, 3600);
    std::uniform_real_distribution<double> unit(0, 1);
    for (std::size_t i; found < wanted && (i = next++) < apart.size();) {
      for (int n = 0; n < 20000; ++n) {
        if ((n & 0xff) == 0 && std::chrono::steady_clock::now() > end) return;
        char text[8][24];
        for (std::size_t k = 0; k < 8; k += 2) {
          std::snprintf(text[k], sizeof text[k], "%de%d", digits(g), decade(g) - 3);
          std::snprintf(text[k + 1], sizeof text[k + 1], "%.1f", tenths(g) / 10.0);
        }
        const std::size_t at = n % 2 ? 6 : 0;  // as y22 or as y11
        std::snprintf(text[at], sizeof text[at], "%s", apart[i].mag);
        std::snprintf(text[at + 1], sizeof text[at + 1], "%s", apart[i].deg);
        auto normalised = [&](int k) {
          return std::polar(std::strtod(text[k], nullptr) * 50, std::strtod(text[k + 1], nullptr) * kRad);
        };
        const std::complex<double> off = std::polar(std::pow(10.0, -3 + 1.5 * unit(g)), 360 * kRad * unit(g));
        const std::complex<double> y21 = (1.0 + normalised(0)) * (1.0 + normalised(6)) / normalised(4) * (1.0 + off);
        std::snprintf(text[2], sizeof text[2], "%.4g", std::abs(y21) / 50);
        std::snprintf(text[3], sizeof text[3], "%.1f", std::arg(y21) / kRad);
        devfile::TwoPort y;
        for (std::size_t k = 0; k < 8; ++k) y[k] = std::strtof(text[k], nullptr);
        devfile::search_unsure_abs = devfile::search_unsure_ulps = false;
        const Outcome fast = run(devfile::y_to_s, y);
        ++tried;
        // Only where the angle check alone gives up: with the other check in
        // place these are the digits that the angle check alone keeps.
        if (devfile::search_unsure_abs || !devfile::search_unsure_ulps) continue;
        const Outcome direct = run(devfile::y_to_s_direct, y);
        if (fast == direct || fast.error || direct.error) continue;
        bool device_like = std::abs(y[2].dvalue()) <= 1;
        for (std::size_t k = 0; k < 8; k += 2) device_like &= std::abs(direct.s[k].dvalue()) <= 200;
        if (!device_like) continue;
        std::string row = "{";
        for (std::size_t k = 0; k < 8; ++k) row += std::string(k ? ", " : "") + text[k] + "f";
        row += "},";
        std::lock_guard lock(out);
        ++found;
        std::printf("%s  //", row.c_str());
        for (std::size_t k = 0; k < 8; ++k)
          if (fast.s[k].value() != direct.s[k].value())
            std::printf(" [%zu] %.9g vs %.9g", k, fast.s[k].dvalue(), direct.s[k].dvalue());
        std::printf("\n");
        std::fflush(stdout);
        break;  // one device for each admittance
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work, 91 + t);
  for (auto& t : pool) t.join();
  std::fprintf(stderr, "%ld conversions, %d that round differently with only the angle check gone\n", tried.load(),
               found.load());
  return found ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 240;
  const int wanted = argc > 2 ? std::atoi(argv[2]) : 12;
  const std::string aim = argc > 3 ? argv[3] : "magnitudes";
  if (aim == "angles") return search_angles(seconds, wanted, 8);
  return search_magnitudes(seconds, wanted);
}
