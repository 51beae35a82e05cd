// SPDX-License-Identifier: MIT
// A whole wideband design in process: the search on the source decrement, the
// ripple figures, the transformer steps and the component table.
#include <benchmark/benchmark.h>

#include "wideband/entries.h"
#include "wideband/realisation.h"
#include "wideband/ripple.h"
#include "wideband/search.h"

namespace {

wideband::Design design_for(int order, char load_type, char letter, double X) {
  using namespace wideband;
  Design s;
  const Band b = band_quantities(10, 20);
  s.load_type = load_type;
  s.letter = letter;
  s.X = X;
  s.BW = b.BW;
  s.FO = b.FO;
  s.Q0 = b.Q0;
  s.RH = 50;
  s.RL = 12.5;
  s.ratio = s.RH / s.RL;
  s.QL = load_Q(s.X, letter, load_type, b.FOk, s.RH, s.RL);
  if (load_Q_too_small(s.QL, s.Q0)) s.X = 0;
  s.n = order / 2;
  s.qL = s.QL / s.Q0;
  return s;
}

void whole_design(benchmark::State& state, const wideband::Design& design) {
  for (auto _ : state) {
    wideband::SearchResult r = wideband::search_source_decrement(design);
    if (!r.converged) {
      state.SkipWithError("design did not converge");
      break;
    }
    const wideband::Ripple f = wideband::ripple_figures(r.net.x, r.net.y, design.n, r.achieved);
    wideband::transformer_steps(design.n, r.net);
    auto table = wideband::component_table(r.net, design);
    benchmark::DoNotOptimize(f);
    benchmark::DoNotOptimize(table.data());
  }
}

// Target: at most 10 us for order 16.
void BM_WholeDesignOrder16Resistive(benchmark::State& state) {
  whole_design(state, design_for(16, 'S', 0, 0));
}
void BM_WholeDesignOrder16SeriesL(benchmark::State& state) {
  whole_design(state, design_for(16, 'S', 'L', 60));
}
void BM_WholeDesignOrder4Resistive(benchmark::State& state) { whole_design(state, design_for(4, 'S', 0, 0)); }

}  // namespace

BENCHMARK(BM_WholeDesignOrder16Resistive)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeDesignOrder16SeriesL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeDesignOrder4Resistive)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
