// SPDX-License-Identifier: MIT
// Formatting one number, plain and through a picture: the cost of every value
// that a screen or a printed report shows. Target: median at most 200 ns.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "rf/model/format.h"

namespace {

// A spread of magnitudes: fixed and exponent forms, fractions, negatives.
const std::array<rf::Single, 8> kValues = {
    rf::Single(1.5),     rf::Single(-0.25),        rf::Single(2500.0),  rf::Single(1.0 / 3.0),
    rf::Single(12345678.0), rf::Single(0.0333333), rf::Single(-47.125), rf::Single(3.3e-9),
};

void BM_PlainScreen(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    std::string s = rf::plain_screen(kValues[i++ % kValues.size()]);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_PlainScreen);

void BM_PlainFieldInteger(benchmark::State& state) {
  std::int32_t v = 123456;
  for (auto _ : state) {
    std::string s = rf::plain_field(v++);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_PlainFieldInteger);

void BM_PictureNumber(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    std::string s = rf::picture("#####.#   W", {kValues[i++ % kValues.size()]});
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_PictureNumber);

void BM_PictureReportLine(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    std::string s = rf::picture("          Zin =   ###.# &###.# &",
                                {kValues[i % kValues.size()], "+j", kValues[(i + 3) % kValues.size()], "\xEA"});
    ++i;
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_PictureReportLine);

void BM_ParseTypedNumber(benchmark::State& state) {
  for (auto _ : state) {
    auto v = rf::parse_typed_number("  1234.5E-2 ");
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_ParseTypedNumber);

void BM_ParseTypedNumberOverlong(benchmark::State& state) {
  const std::string text(100000, '7');
  for (auto _ : state) {
    auto v = rf::parse_typed_number(text);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_ParseTypedNumberOverlong);

void BM_TextToNumber(benchmark::State& state) {
  for (auto _ : state) {
    double v = rf::text_to_number(" 14.25 MHz");
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_TextToNumber);

}  // namespace

BENCHMARK_MAIN();
