// SPDX-License-Identifier: MIT
// What a batch row costs beyond the design: building wideband's report, and
// flattening it into the CSV row (or writing it as a JSON Lines object).
#include <benchmark/benchmark.h>

#include <sstream>

#include "rfdesk/commands.h"

namespace {

rfdesk::WidebandOptions options(int i) {
  rfdesk::WidebandOptions o;
  o.f1 = 5 + (i % 7);
  o.f2 = o.f1 * (1.8 + 0.1 * (i % 5));
  o.rh = 50 + 10 * (i % 11);
  o.rl = 12.5;
  o.order = 4 * (1 + i % 4);
  return o;
}

void BM_WidebandReport(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    rfdesk::Report r = rfdesk::run_wideband(options(i++ % 64));
    benchmark::DoNotOptimize(r.parts.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WidebandReport);

void BM_WidebandReportFlatten(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    const rfdesk::FlatRow f = rfdesk::flatten(rfdesk::run_wideband(options(i++ % 64)));
    benchmark::DoNotOptimize(f.text.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WidebandReportFlatten);

// The report alone, built once: flatten's own cost.
void BM_Flatten(benchmark::State& state) {
  const rfdesk::Report r = rfdesk::run_wideband(options(3));
  for (auto _ : state) {
    const rfdesk::FlatRow f = rfdesk::flatten(r);
    benchmark::DoNotOptimize(f.text.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Flatten);

void BM_JsonLine(benchmark::State& state) {
  const rfdesk::Report r = rfdesk::run_wideband(options(3));
  std::ostringstream out;
  for (auto _ : state) {
    out.str("");
    rfdesk::write_json_line(out, r);
    benchmark::DoNotOptimize(out.tellp());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JsonLine);

}  // namespace

BENCHMARK_MAIN();
