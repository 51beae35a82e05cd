// SPDX-License-Identifier: MIT
// One Y-to-S conversion of a realistic transistor (target: 200 ns or less).
#include <benchmark/benchmark.h>

#include "devfile/y_to_s.h"

static void BM_YToS(benchmark::State& state) {
  devfile::TwoPort Y = {0.040, 55, 0.060, -95, 0.0018, 110, 0.0030, 50};
  for (auto _ : state) {
    benchmark::DoNotOptimize(Y);
    devfile::TwoPort S = devfile::y_to_s(Y);
    benchmark::DoNotOptimize(S);
  }
}
BENCHMARK(BM_YToS);

BENCHMARK_MAIN();
