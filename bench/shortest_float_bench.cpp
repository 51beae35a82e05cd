// SPDX-License-Identifier: MIT
// One figure of a batch row as its shortest plain text: std::to_chars (fixed)
// against rfdesk's shortest_fixed, on the mix a design writes. Single
// precision: eight significant digits, 0.001 to 1e5, both signs. Double: the
// losses (dB, 1e-5 to 3, spread evenly over the decades) and VSWRs (1 to 3)
// of a wideband row, 16 to 17 significant digits.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <random>
#include <vector>

#include "rfdesk/shortest_double.h"
#include "rfdesk/shortest_float.h"

namespace {

const std::vector<float>& figures() {
  static const std::vector<float> values = [] {
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int> digits(10000000, 99999999);
    std::uniform_int_distribution<int> decade(-3, 4);
    std::vector<float> v(4096);
    for (std::size_t i = 0; i < v.size(); ++i) {
      const double x = digits(rng) * std::pow(10.0, decade(rng) - 7);
      v[i] = static_cast<float>(i % 4 == 3 ? -x : x);
    }
    return v;
  }();
  return values;
}

// Each value of `v` in turn written by `write`, into a buffer kept alive.
template <typename T, typename Write>
void write_each(benchmark::State& state, const std::vector<T>& v, Write write) {
  char buf[48];
  std::size_t i = 0;
  for (auto _ : state) {
    char* end = write(buf, v[i++ & 4095]);
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
  }
}

template <typename T>
char* library(char* buf, T v) {
  return std::to_chars(buf, buf + 40, v, std::chars_format::fixed).ptr;
}
template <typename T>
char* ours(char* buf, T v) {
  return rfdesk::shortest_fixed(buf, v);
}

void BM_ToCharsFixedFloat(benchmark::State& state) { write_each(state, figures(), library<float>); }
BENCHMARK(BM_ToCharsFixedFloat);

void BM_ShortestFixed(benchmark::State& state) { write_each(state, figures(), ours<float>); }
BENCHMARK(BM_ShortestFixed);

const std::vector<double>& double_figures() {
  static const std::vector<double> values = [] {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> decades(-5.0, std::log10(3.0));
    std::uniform_real_distribution<double> vswr(1.0, 3.0);
    std::vector<double> v(4096);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = i % 2 ? vswr(rng) : std::pow(10.0, decades(rng));
    return v;
  }();
  return values;
}

void BM_ToCharsFixedDouble(benchmark::State& state) { write_each(state, double_figures(), library<double>); }
BENCHMARK(BM_ToCharsFixedDouble);

void BM_ShortestFixedDouble(benchmark::State& state) { write_each(state, double_figures(), ours<double>); }
BENCHMARK(BM_ShortestFixedDouble);

}  // namespace

BENCHMARK_MAIN();
