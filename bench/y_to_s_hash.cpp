// SPDX-License-Identifier: MIT
// A hash over 7 000 000 Y-to-S conversions: each one's error number and its
// eight stored singles, bit for bit. Two builds that print the same hash store
// the same digits and raise the same errors on all of them.
//
//   y_to_s_hash                     the hash and the outcomes' counts
//   y_to_s_hash --record FILE       also writes the cases that raise error 11
//   y_to_s_hash --skip FILE         also the hash without the cases in FILE,
//                                   and what those cases give now
//
// Every case is converted by the shortcut and by the direct way as well, and
// the two must agree.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>

#include "devfile/y_to_s.h"

namespace {

using devfile::TwoPort;

struct Outcome {
  int error = 0;
  std::array<float, 8> s{};
  bool operator==(const Outcome&) const = default;
};

Outcome convert(TwoPort (*f)(const TwoPort&), const TwoPort& Y) {
  Outcome o;
  try {
    const TwoPort S = f(Y);
    for (std::size_t i = 0; i < 8; ++i) o.s[i] = S[i].value();
  } catch (const rf::RunError& e) {
    o.error = e.number();
  }
  return o;
}

struct Fnv {
  std::uint64_t h = 0xcbf29ce484222325ull;
  void add(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
  }
  void add(const Outcome& o) {
    add(&o.error, sizeof o.error);
    add(o.s.data(), sizeof o.s);
  }
};

// Transistors of every size and angle, with the values that put a quantity of
// the conversion at 0 or on an axis mixed in: y = 1 (0.02 S), angles on the
// axes, zero parameters, and magnitudes that overflow or vanish.
TwoPort case_at(std::mt19937_64& g) {
  std::uniform_real_distribution<float> mag(0.f, 0.2f), ang(-360.f, 360.f);
  static const float axis[] = {0, 90, -90, 180, -180, 270, 360, 45};
  static const float unit[] = {0.02f, 0.04f, 0.03f, 0.01f};  // y = 1, 2, 1.5, 0.5
  TwoPort Y;
  for (std::size_t k = 0; k < 8; k += 2) {
    Y[k] = mag(g);
    Y[k + 1] = ang(g);
    switch (g() % 16) {
      case 0: Y[k + 1] = axis[g() % 8]; break;
      case 1: Y[k] = 0; break;
      case 2: Y[k] = mag(g) * 1000; break;
      case 3: Y[k] = unit[g() % 4]; Y[k + 1] = axis[g() % 8]; break;
      case 4: Y[k] = mag(g) * 1e38f; break;
      case 5: Y[k] = mag(g) * 1e-30f; break;
      case 6: Y[k] = unit[g() % 4]; Y[k + 1] = axis[g() % 8] + ang(g) * 1e-6f; break;
      case 7: Y[k] = 0.02f; break;
      default: break;
    }
  }
  return Y;
}

}  // namespace

int main(int argc, char** argv) {
  std::string record, skip;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--record") == 0) record = argv[i + 1];
    else if (std::strcmp(argv[i], "--skip") == 0) skip = argv[i + 1];
    else return std::fprintf(stderr, "usage: y_to_s_hash [--record FILE] [--skip FILE]\n"), 2;
  }
  std::set<long> skipped;
  if (!skip.empty()) {
    std::ifstream in(skip);
    if (!in) return std::fprintf(stderr, "cannot read %s\n", skip.c_str()), 3;
    for (long i; in >> i;) skipped.insert(i);
  }
  std::ofstream rec;
  if (!record.empty()) {
    rec.open(record);
    if (!rec) return std::fprintf(stderr, "cannot write %s\n", record.c_str()), 3;
  }

  constexpr long kCases = 7000000;
  std::mt19937_64 g(23);
  Fnv all, kept;
  std::map<int, long> outcomes, of_skipped;
  long disagree = 0;
  for (long i = 0; i < kCases; ++i) {
    const TwoPort Y = case_at(g);
    const Outcome fast = convert(devfile::y_to_s, Y), direct = convert(devfile::y_to_s_direct, Y);
    if (!(fast == direct)) ++disagree;
    all.add(fast);
    ++outcomes[fast.error];
    if (fast.error == rf::err::division_by_zero && rec) rec << i << '\n';
    if (skipped.count(i)) {
      ++of_skipped[fast.error];
    } else {
      kept.add(fast);
    }
  }
  std::printf("cases %ld\nhash %016llx\n", kCases, static_cast<unsigned long long>(all.h));
  for (const auto& [e, n] : outcomes) std::printf("error %d: %ld\n", e, n);
  std::printf("shortcut and direct disagree: %ld\n", disagree);
  if (!skip.empty()) {
    std::printf("without the %zu cases of %s: hash %016llx\n", skipped.size(), skip.c_str(),
                static_cast<unsigned long long>(kept.h));
    for (const auto& [e, n] : of_skipped) std::printf("  those cases now: error %d: %ld\n", e, n);
  }
  return disagree == 0 ? 0 : 1;
}
