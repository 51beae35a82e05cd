// SPDX-License-Identifier: MIT
// rfdesk match: 100 000 random designs, every topology (L, and PI and T at
// their lowest Q or at a Q above it), in one process.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "rfdesk/match.h"

namespace {

constexpr int kDesigns = 100000;

// The fixed seed yields the same designs on every run, which keeps timings comparable. Reordering
// the draws changes the whole set.
std::vector<rfdesk::MatchRequest> requests() {
  std::mt19937_64 rng(1);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<rfdesk::MatchRequest> out;
  for (int i = 0; i < kDesigns; ++i) {
    rfdesk::MatchRequest r;
    // Resistances spread evenly by ratio from 1 to 5000: a draw of 0.5 gives about 70.7. The
    // reactances below stay within twice the resistance, either sign.
    const double rs = std::pow(5000.0, u(rng)), rl = std::pow(5000.0, u(rng));
    r.source = {rs, (u(rng) - 0.5) * 4 * rs};
    r.load = {rl, (u(rng) - 0.5) * 4 * rl};
    r.fo_MHz = 0.1 * std::pow(1e4, u(rng));
    r.want_l = r.want_pi = r.want_t = true;
    // Odd designs ask for a Q 3 above the larger of the two minimums, so one value suits both PI
    // and T; even ones keep the default. Source and load must be set first.
    if (i % 2) r.q = 3 + std::max(rfdesk::pi_lowest_q(r.source, r.load), rfdesk::t_lowest_q(r.source, r.load));
    out.push_back(r);
  }
  return out;
}

void BM_MatchDesigns(benchmark::State& state) {
  const auto reqs = requests();
  std::size_t networks = 0;
  for (auto _ : state) {
    for (const auto& r : reqs) {
      const rfdesk::MatchResult m = rfdesk::design_match(r);
      // Summed over all iterations, hence the division by designs times iterations below.
      networks += m.networks.size();
      benchmark::DoNotOptimize(m.networks.data());
    }
  }
  state.counters["designs_per_s"] = benchmark::Counter(double(kDesigns) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["networks_per_design"] = double(networks) / (double(kDesigns) * state.iterations());
}
BENCHMARK(BM_MatchDesigns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
