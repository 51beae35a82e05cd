// SPDX-License-Identifier: MIT
// rfdesk_main's own share of a cold start: the command line parsed and run in
// process, for --version and for one small design, beside the design alone.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "rfdesk/commands.h"

namespace {

int run(const std::vector<const char*>& argv) {
  std::ostringstream out, err;
  const int status = rfdesk::rfdesk_main(static_cast<int>(argv.size()), argv.data(), out, err);
  benchmark::DoNotOptimize(out.str().size());
  return status;
}

void BM_MainVersion(benchmark::State& state) {
  const std::vector<const char*> argv{"rfdesk", "--version"};
  for (auto _ : state)
    if (run(argv) != 0) state.SkipWithError("rfdesk --version failed");
}
BENCHMARK(BM_MainVersion)->Unit(benchmark::kMicrosecond);

void BM_MainAtten(benchmark::State& state) {
  const std::vector<const char*> argv{"rfdesk", "atten", "--db", "10"};
  for (auto _ : state)
    if (run(argv) != 0) state.SkipWithError("rfdesk atten failed");
}
BENCHMARK(BM_MainAtten)->Unit(benchmark::kMicrosecond);

void BM_MainWideband(benchmark::State& state) {
  const std::vector<const char*> argv{"rfdesk", "wideband", "--f1", "10", "--f2", "20",
                                      "--rh", "50", "--rl", "12.5", "--order", "4"};
  for (auto _ : state)
    if (run(argv) != 0) state.SkipWithError("rfdesk wideband failed");
}
BENCHMARK(BM_MainWideband)->Unit(benchmark::kMicrosecond);

// The same design without the command line: what rfdesk_main adds is the
// difference to BM_MainAtten.
void BM_AttenReportOnly(benchmark::State& state) {
  rfdesk::AttenOptions o;
  o.db = 10;
  for (auto _ : state) {
    std::ostringstream out;
    rfdesk::write_report(out, rfdesk::run_atten(o), rfdesk::Format::Table);
    benchmark::DoNotOptimize(out.str().size());
  }
}
BENCHMARK(BM_AttenReportOnly)->Unit(benchmark::kMicrosecond);

void BM_WidebandReportOnly(benchmark::State& state) {
  rfdesk::WidebandOptions o;
  o.f1 = 10, o.f2 = 20, o.rh = 50, o.rl = 12.5, o.order = 4;
  for (auto _ : state) {
    std::ostringstream out;
    rfdesk::write_report(out, rfdesk::run_wideband(o), rfdesk::Format::Table);
    benchmark::DoNotOptimize(out.str().size());
  }
}
BENCHMARK(BM_WidebandReportOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
