// SPDX-License-Identifier: MIT
// Timings of the triode designer: the computations alone, and whole headless
// sessions from the opening screen to the drawn network page.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "triode/design.h"
#include "triode/dynamic_analysis.h"
#include "triode/networks.h"
#include "triode/operating_point.h"
#include "triode/tube_data.h"
#include "rf/headless/headless.h"
#include "rf/model/program.h"
#include "triode/triode_program.h"

namespace {

namespace fs = std::filesystem;

std::string examples_dir() {
  const char* dir = std::getenv("RF_TEST_DATA");
  if (dir) return dir;
  const std::string here = __FILE__;
  return here.substr(0, here.rfind("/bench/")) + "/examples";
}

const triode::TubeData& tube() {
  static const triode::TubeData t = triode::read_tube_file(examples_dir() + "/3-500Z.TUB");
  return t;
}

triode::Design dialogue_values(const char* mode) {
  triode::Design d;
  d.mode = *triode::mode_named(mode);
  d.class_code = triode::OperatingClass::AB2;
  d.VDC = 3000;
  d.VBmin = 250;
  d.PO = 800;
  d.IBdc = 0.4;
  d.RL = 4700;
  d.NT = 1;
  d.CKGT = tube().c_kg;
  d.CPGT = tube().c_pg;
  d.FO = 14.2;
  triode::new_design_defaults(d);
  return d;
}

// Operating point and both networks, as after the last dialogue answer.
void BM_DesignComputation(benchmark::State& state) {
  static const char* modes[] = {"Z", "Y", "WW", "W"};
  const triode::Design start = dialogue_values(modes[state.range(0)]);
  for (auto _ : state) {
    triode::Design d = start;
    triode::operating_point(d, tube());
    triode::input_network(d, triode::CathodeRfc::Kept);
    triode::output_network(d, triode::PlateRfc::Designed, triode::Rx::Kept);
    benchmark::DoNotOptimize(d.C1O);
  }
}
BENCHMARK(BM_DesignComputation)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The bias search of class USER with a requested bias.
void BM_BiasSearch(benchmark::State& state) {
  triode::Design start = dialogue_values("Y");
  start.class_code = triode::OperatingClass::User;
  start.user_choice = triode::UserGiven::Bias;
  start.VBUSER = 20;
  for (auto _ : state) {
    triode::Design d = start;
    triode::operating_point(d, tube());
    benchmark::DoNotOptimize(d.THETA);
  }
}
BENCHMARK(BM_BiasSearch)->Unit(benchmark::kMicrosecond);

// Dynamic re-analysis at 60 % power and a new frequency: operating point and
// both Q searches with the built components.
void BM_DynamicReanalysis(benchmark::State& state) {
  triode::Design built = dialogue_values("Z");
  triode::operating_point(built, tube());
  triode::input_network(built, triode::CathodeRfc::Kept);
  triode::output_network(built, triode::PlateRfc::Designed, triode::Rx::Kept);
  built.reanalysed = true;
  built.PO = 480;
  built.FO = 14.35;
  built.OMEGA = triode::kPI * built.FO * 2;
  for (auto _ : state) {
    triode::Design d = built;
    triode::reanalysed_operating_point(d, tube());
    triode::fixed_component_analysis(d);
    benchmark::DoNotOptimize(d.QLO);
  }
}
BENCHMARK(BM_DynamicReanalysis)->Unit(benchmark::kMicrosecond);

// A folder holding the sample tube, the program's working folder.
struct WorkingFolder {
  WorkingFolder() {
    dir = fs::temp_directory_path() / ("triode_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(examples_dir() + "/3-500Z.TUB", dir / "3-500Z.TUB",
                  fs::copy_options::overwrite_existing);
    old = fs::current_path();
    fs::current_path(dir);
  }
  ~WorkingFolder() {
    fs::current_path(old);
    fs::remove_all(dir);
  }
  fs::path dir, old;
};

// Opening screen, data file, main menu: the part before the first answer.
void BM_SessionToMenu(benchmark::State& state) {
  WorkingFolder folder;
  for (auto _ : state) {
    rf::HeadlessBackend b({rf::key::enter, "3-500Z", rf::key::enter});
    rf::Console con(b);
    benchmark::DoNotOptimize(rf::run_program(con, triode_main));
  }
}
BENCHMARK(BM_SessionToMenu)->Unit(benchmark::kMicrosecond);

// The same, then mode F1 answered through to the drawn network page.
void BM_SessionToNetworkPage(benchmark::State& state) {
  WorkingFolder folder;
  for (auto _ : state) {
    rf::HeadlessBackend b({rf::key::enter, "3-500Z", rf::key::enter, rf::key::f1,
                           "3000", rf::key::enter, "250", rf::key::enter, "800", rf::key::enter,
                           "2", "1", rf::key::enter, "14.2", rf::key::enter, rf::key::down});
    rf::Console con(b);
    benchmark::DoNotOptimize(rf::run_program(con, triode_main));
  }
}
BENCHMARK(BM_SessionToNetworkPage)->Unit(benchmark::kMicrosecond);

// The same, then "D" with a new power and frequency back to the results page.
void BM_SessionWithDynamicReanalysis(benchmark::State& state) {
  WorkingFolder folder;
  for (auto _ : state) {
    rf::HeadlessBackend b({rf::key::enter, "3-500Z", rf::key::enter, rf::key::f1,
                           "3000", rf::key::enter, "250", rf::key::enter, "800", rf::key::enter,
                           "2", "1", rf::key::enter, "14.2", rf::key::enter, rf::key::down,
                           "D", "480", rf::key::enter, "14.35", rf::key::enter});
    rf::Console con(b);
    benchmark::DoNotOptimize(rf::run_program(con, triode_main));
  }
}
BENCHMARK(BM_SessionWithDynamicReanalysis)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
