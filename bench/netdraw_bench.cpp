// SPDX-License-Identifier: MIT
// Drawing one schematic page into the framebuffer, captions included.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "netdraw/pages.h"
#include "rf/graphics/fontkit.h"
#include "rf/graphics/graphics.h"

namespace {

std::string font_file() {
  const char* data = std::getenv("RF_TEST_DATA");
  const std::filesystem::path examples =
      data ? std::filesystem::path(data) : std::filesystem::path(__FILE__).parent_path().parent_path() / "examples";
  return (examples / "helva.fon").string();
}

void draw(benchmark::State& state, void (*page)(rf::Graphics&, rf::FontKit&)) {
  rf::FontKit fonts;
  fonts.set_limits(12, 12);
  fonts.register_fonts(font_file());
  if (fonts.load_fonts("n1 / n2 / n3 /n4 / n5 / n6") < 4) {
    state.SkipWithError("helva.fon not found");
    return;
  }
  rf::Framebuffer fb;
  for (auto _ : state) {
    fb.clear(1);
    rf::Graphics g(fb);
    page(g, fonts);
    benchmark::DoNotOptimize(fb.pixels.data());
    benchmark::ClobberMemory();
  }
}

// Target: at most 2 ms per page.
void BM_DrawHighZPage(benchmark::State& state) { draw(state, netdraw::draw_high_z_page); }
void BM_DrawLowZPage(benchmark::State& state) { draw(state, netdraw::draw_low_z_page); }
BENCHMARK(BM_DrawHighZPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawLowZPage)->Unit(benchmark::kMicrosecond);

// Loading the six faces of the font file, as netdraw does once at start.
void BM_LoadFonts(benchmark::State& state) {
  for (auto _ : state) {
    rf::FontKit fonts;
    fonts.set_limits(12, 12);
    fonts.register_fonts(font_file());
    benchmark::DoNotOptimize(fonts.load_fonts("n1 / n2 / n3 /n4 / n5 / n6"));
  }
}
BENCHMARK(BM_LoadFonts)->Unit(benchmark::kMicrosecond);

// What a start pays for its pictures: a new font kit, both pages drawn once
// with it (glyphs are made on first use). Less the two page figures above,
// this is the fonts' share.
void BM_StartAndDrawBothPages(benchmark::State& state) {
  const std::string file = font_file();
  rf::Framebuffer fb;
  for (auto _ : state) {
    rf::FontKit fonts;
    fonts.set_limits(12, 12);
    fonts.register_fonts(file);
    if (fonts.load_fonts("n1 / n2 / n3 /n4 / n5 / n6") < 4) {
      state.SkipWithError("helva.fon not found");
      return;
    }
    for (auto page : {netdraw::draw_high_z_page, netdraw::draw_low_z_page}) {
      fb.clear(1);
      rf::Graphics g(fb);
      page(g, fonts);
      benchmark::DoNotOptimize(fb.pixels.data());
      benchmark::ClobberMemory();
    }
  }
}
BENCHMARK(BM_StartAndDrawBothPages)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
