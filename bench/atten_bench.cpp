// SPDX-License-Identifier: MIT
// A whole scripted atten session in process: input screen, design, result
// screen, Esc.
#include <benchmark/benchmark.h>

#include "atten/atten_program.h"
#include "atten/attenuator.h"
#include "rf/headless/headless.h"
#include "rf/model/program.h"

namespace {

void BM_AttenSession(benchmark::State& state) {
  for (auto _ : state) {
    rf::HeadlessBackend b({"10", rf::key::enter, "1", rf::key::enter, "75", rf::key::enter, "50", rf::key::enter,
                           rf::key::escape});
    rf::Console con(b);
    auto r = rf::run_program(con, atten_main);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_AttenSession)->Unit(benchmark::kMicrosecond);

void BM_AttenDesign(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(atten::design_attenuators(20, 1, 75, 50));
}
BENCHMARK(BM_AttenDesign);

}  // namespace

BENCHMARK_MAIN();
