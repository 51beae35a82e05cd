// SPDX-License-Identifier: MIT
// The graphics screen turned into terminal bytes (target: 50 ms a page or
// less), and code page 437 text turned into UTF-8.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "rf/model/cp437.h"
#include "rf/terminal/terminal_graphics.h"

namespace {

// A page like netdraw's: white lines and arcs on black, a few coloured parts.
rf::Framebuffer schematic_page() {
  rf::Framebuffer fb;
  for (int x = 40; x < 600; ++x) {
    fb.set(x, 60, 15);
    fb.set(x, 290, 15);
  }
  for (int y = 60; y < 290; ++y) {
    fb.set(40, y, 15);
    fb.set(600, y, 15);
    fb.set(320, y, 14);
  }
  for (int i = 0; i < 4000; ++i) {
    const double a = i * 6.283185307 / 4000;
    fb.set(static_cast<int>(180 + 80 * std::cos(a)), static_cast<int>(175 - 60 * std::sin(a)), 12);
    fb.set(static_cast<int>(460 + 80 * std::cos(a)), static_cast<int>(175 - 60 * std::sin(a)), 10);
  }
  return fb;
}

void render(benchmark::State& state, rf::GraphicsForm form, int cols, int rows) {
  const rf::Framebuffer fb = schematic_page();
  rf::GraphicsTarget t;
  t.form = form;
  t.colours = rf::MosaicColours::Direct;
  t.cols = cols;
  t.rows = rows;
  t.cell_width = 10;
  t.cell_height = 20;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = rf::render_graphics(fb, t);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_Mosaic80x25(benchmark::State& s) { render(s, rf::GraphicsForm::Symbols, 80, 25); }
void BM_Mosaic160x50(benchmark::State& s) { render(s, rf::GraphicsForm::Symbols, 160, 50); }
void BM_Sixel80x25(benchmark::State& s) { render(s, rf::GraphicsForm::Sixel, 80, 25); }
void BM_Sixel160x50(benchmark::State& s) { render(s, rf::GraphicsForm::Sixel, 160, 50); }
void BM_Kitty80x25(benchmark::State& s) { render(s, rf::GraphicsForm::Kitty, 80, 25); }
void BM_Iterm80x25(benchmark::State& s) { render(s, rf::GraphicsForm::Iterm, 80, 25); }
BENCHMARK(BM_Mosaic80x25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mosaic160x50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sixel80x25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sixel160x50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kitty80x25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Iterm80x25)->Unit(benchmark::kMillisecond);

// The pieces every picture is made of: the background, and the ink-keeping
// fit at the sizes of a sixel image of 80 x 24 cells of 6 x 13 and 10 x 20,
// and of a braille mosaic of 80 x 25.
void BM_BackgroundColour(benchmark::State& state) {
  const rf::Framebuffer fb = schematic_page();
  for (auto _ : state) benchmark::DoNotOptimize(rf::background_colour(fb));
}
void ink(benchmark::State& state, bool fill, int w, int h) {
  const rf::Framebuffer fb = schematic_page();
  for (auto _ : state) {
    const rf::IndexImage img = fill ? rf::ink_filled(fb, w, h) : rf::ink_scaled(fb, w, h);
    benchmark::DoNotOptimize(img.pixels.data());
  }
}
void BM_InkScaled480x312(benchmark::State& s) { ink(s, false, 480, 312); }
void BM_InkScaled800x480(benchmark::State& s) { ink(s, false, 800, 480); }
void BM_InkFilled160x100(benchmark::State& s) { ink(s, true, 160, 100); }
BENCHMARK(BM_BackgroundColour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InkScaled480x312)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InkScaled800x480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InkFilled160x100)->Unit(benchmark::kMicrosecond);

// A full screen of box drawing and text, as the printer spool and dumps convert it.
void BM_Cp437ToUtf8Page(benchmark::State& state) {
  std::string page;
  for (int i = 0; i < 25 * 80; ++i) page.push_back(static_cast<char>(i % 3 == 0 ? 0xCD : 'A' + i % 26));
  for (auto _ : state) benchmark::DoNotOptimize(rf::cp437_to_utf8(page));
}
BENCHMARK(BM_Cp437ToUtf8Page);

}  // namespace

BENCHMARK_MAIN();
