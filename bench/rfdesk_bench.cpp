// SPDX-License-Identifier: MIT
// rfdesk batch: 10 000 wideband rows, in process and as a whole process the
// way a script runs it. Both report designs per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "rfdesk/commands.h"

namespace {

constexpr int kRows = 10000;

// Bands, ports, orders and loads varied row by row, as a design sweep would.
std::string batch_file() {
  static const std::string path = [] {
    const auto p = std::filesystem::temp_directory_path() / ("rfdesk_bench_" + std::to_string(::getpid()) + ".csv");
    std::ofstream f(p);
    f << "command,f1,f2,rh,rl,order,load\n";
    const char* loads[] = {"", "series-l:120", "shunt-c:100", "", "shunt-l:400", "series-c:1500"};
    for (int i = 0; i < kRows; ++i) {
      const double f1 = 5 + (i % 7);
      const double f2 = f1 * (1.8 + 0.1 * (i % 5));
      const double rh = 50 + 10 * (i % 11);
      const int order = 4 * (1 + i % 4);
      f << "wideband," << f1 << ',' << f2 << ',' << rh << ",12.5," << order << ',' << loads[i % 6] << "\n";
    }
    return p.string();
  }();
  return path;
}

void BM_BatchInProcess(benchmark::State& state) {
  rfdesk::BatchOptions o;
  o.file = batch_file();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out;
    rfdesk::run_batch(o, out);
    bytes = out.str().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.counters["designs_per_second"] =
      benchmark::Counter(static_cast<double>(kRows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BatchInProcess)->Unit(benchmark::kMillisecond);

void BM_BatchProcess(benchmark::State& state) {
  const std::string command = std::string(RFDESK_BINARY) + " batch " + batch_file() + " >/dev/null";
  for (auto _ : state) {
    const int status = std::system(command.c_str());
    if (status == -1 || WEXITSTATUS(status) > 1) {
      state.SkipWithError("rfdesk batch failed");
      break;
    }
  }
  state.counters["designs_per_second"] =
      benchmark::Counter(static_cast<double>(kRows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BatchProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
