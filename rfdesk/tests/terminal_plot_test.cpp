// SPDX-License-Identifier: MIT
// The plots in a terminal and the plotting program: the mosaic that
// RFDESK_GRAPHICS names with the plot's texts as the terminal's own
// characters in their cells, a picture of its own for each network, and
// rfdesk, which loads no PLplot, handing a plot to rfdesk-plot.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "rfdesk/plot.h"
#include "rfdesk/plplot/plot_text.h"
#include "rfdesk/response_plot.h"
#include "run_rfdesk.h"

namespace rfdesk {
namespace {

namespace fs = std::filesystem;

// A small band-pass ladder whose loss stays on its axis.
Network ladder() {
  Network n;
  n.name = "test ladder";
  n.elements = {{"L1", Place::Series, Kind::L, 0.8e-6}, {"C1", Place::Shunt, Kind::C, 330e-12},
                {"L2", Place::Series, Kind::L, 0.8e-6}};
  n.band_low_MHz = n.band_high_MHz = 0;
  return n;
}

std::vector<Response> sweep_of(const Network& n) {
  std::vector<Response> rs;
  for (int i = 0; i <= 60; ++i) rs.push_back(respond(n, 1 + 0.5 * i));
  return rs;
}

// The picture's rows as code points, the colour changes left out.
std::vector<std::u32string> screen_rows(const std::string& bytes) {
  std::vector<std::u32string> rows(1);
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < bytes.size() && !(bytes[j] >= '@' && bytes[j] <= '~')) ++j;
      i = j + 1;
      continue;
    }
    if (c == '\r') {
      ++i;
      continue;
    }
    if (c == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    char32_t cp = c;
    int more = 0;
    if (c >= 0xf0) cp = c & 0x07, more = 3;
    else if (c >= 0xe0) cp = c & 0x0f, more = 2;
    else if (c >= 0xc0) cp = c & 0x1f, more = 1;
    for (int k = 1; k <= more && i + k < bytes.size(); ++k) cp = (cp << 6) | (bytes[i + k] & 0x3f);
    rows.back() += cp;
    i += 1 + more;
  }
  return rows;
}

std::string ascii(const std::u32string& row) {
  std::string s;
  for (char32_t c : row) s += c < 128 ? static_cast<char>(c) : '#';
  return s;
}

std::size_t row_with(const std::vector<std::u32string>& rows, const std::string& text) {
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (ascii(rows[r]).find(text) != std::string::npos) return r;
  return rows.size();
}

TEST(TerminalPlot, TextsAreCharactersInTheirCellsOverTheMosaicRfdeskGraphicsNames) {
  struct Case {
    const char* setting;
    std::u32string glyphs;  // the mosaic's characters
  } cases[] = {
      {"halves", U"\u2580\u2584\u2588"},
      {"quadrants", U"\u2580\u2584\u2588\u258c\u2590\u2596\u2597\u2598\u2599\u259a\u259b\u259c\u259d\u259e\u259f"},
      {"braille", [] {
         std::u32string all;
         for (char32_t c = 0x2801; c <= 0x28ff; ++c) all += c;
         return all;
       }()},
  };
  const Network net = ladder();
  const std::vector<Response> rs = sweep_of(net);
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    rf::TerminalTraits traits;
    traits.setting = c.setting;
    traits.term = "xterm-256color";
    const std::string bytes = terminal_picture([&](double) { draw_response(net, rs, 0); }, {}, traits, ws);
    std::vector<std::u32string> rows = screen_rows(bytes);
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    ASSERT_EQ(rows.size(), 24u);  // a row is left for the prompt

    // Line art in that mosaic alone, and plenty of it; every other
    // character is text.
    int art = 0;
    for (const std::u32string& row : rows)
      for (char32_t ch : row) {
        if (ch < 128) continue;
        ASSERT_NE(c.glyphs.find(ch), std::u32string::npos) << "U+" << std::hex << static_cast<unsigned>(ch);
        ++art;
      }
    EXPECT_GT(art, 200);

    // The title on the first row; the frequency under the numbers, which
    // are under the frame.
    EXPECT_NE(ascii(rows[0]).find("test ladder"), std::string::npos) << ascii(rows[0]);
    const std::size_t frequency = row_with(rows, "frequency, MHz");
    ASSERT_LT(frequency, rows.size());
    ASSERT_GE(frequency, 3u);
    const std::string numbers = ascii(rows[frequency - 1]), bottom = ascii(rows[frequency - 2]);
    ASSERT_NE(row_with(rows, "insertion loss, dB"), rows.size());

    // Each frequency's number centred under its place on the axis, which
    // runs from the frame's left corner (1 MHz) to its right (31 MHz).
    const std::u32string& frame = rows[frequency - 2];
    int left = -1, right = -1;
    for (int col = 0; col < static_cast<int>(frame.size()); ++col)
      if (c.glyphs.find(frame[static_cast<std::size_t>(col)]) != std::u32string::npos) {
        if (left < 0) left = col;
        right = col;
      }
    ASSERT_GT(right - left, 40);
    const std::regex number("[0-9]+");
    int found = 0;
    for (auto it = std::sregex_iterator(numbers.begin(), numbers.end(), number); it != std::sregex_iterator(); ++it, ++found) {
      const double centre = static_cast<double>(it->position()) + (static_cast<double>(it->length()) - 1) / 2;
      const double place = left + (std::stod(it->str()) - 1) / 30 * (right - left);
      EXPECT_NEAR(centre, place, 1.0) << it->str() << " in\n" << numbers;
    }
    EXPECT_GE(found, 3) << numbers;
    // The axes' ends beside the frame's corners: loss from 0, VSWR from 1
    // to 100 (a logarithmic axis's numbers are its values, not their powers).
    std::size_t first_art = row_with(rows, "insertion loss, dB") + 1;
    while (first_art < frequency && ascii(rows[first_art]).find('#') == std::string::npos) ++first_art;
    const std::string top_row = ascii(rows[first_art]);
    EXPECT_TRUE(std::regex_search(top_row, std::regex("^ *[0-9]+#+100 *$"))) << top_row;
    EXPECT_TRUE(std::regex_search(bottom, std::regex("#1 *$"))) << bottom;
    // The loss axis's 0 just left of the frame's bottom corner.
    EXPECT_TRUE(std::regex_search(bottom, std::regex("^ *0#"))) << bottom;
  }
}

// What a program writes to a terminal of 80 x 25 (a pty), with RFDESK_GRAPHICS set.
std::string run_in_pty(const std::string& program, const std::vector<std::string>& args, const std::string& graphics,
                       int* status) {
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    setenv("RFDESK_GRAPHICS", graphics.c_str(), 1);
    setenv("TERM", "xterm-256color", 1);
    std::vector<char*> argv{const_cast<char*>("rfdesk")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  std::string out;
  char buf[65536];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) break;
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;  // EIO once the program has closed its side
    out.append(buf, static_cast<std::size_t>(n));
  }
  close(master);
  waitpid(pid, status, 0);
  return out;
}

std::vector<std::string> triode_with(std::vector<std::string> extra) {
  std::vector<std::string> a{"triode", "--tube", std::string(RFDESK_TUBES) + "/3-500Z.TUB", "--mode", "z", "--vdc", "3000",
                             "--vmin", "250", "--po", "800", "--class", "ab2", "--tubes", "1", "--fo", "14.2"};
  a.insert(a.end(), extra.begin(), extra.end());
  return a;
}

TEST(TerminalPlot, EachNetworkHasAPictureOfItsOwnBelowTheLast) {
  // rfdesk itself, which hands the plot to rfdesk-plot.
  int status = -1;
  const std::string out = run_in_pty(RFDESK_BINARY, triode_with({"--plot", "-"}), "halves", &status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  // Nothing moves the cursor back up over what was written: no placing on
  // the screen, no moving up.
  EXPECT_FALSE(std::regex_search(out, std::regex("\x1b\\[[0-9;]*[HfAF]"))) << "the pictures are placed over each other";
  const std::vector<std::u32string> rows = screen_rows(out);
  const std::size_t input = row_with(rows, "triode T input network"), output = row_with(rows, "triode PI-L output network");
  ASSERT_LT(input, rows.size());
  ASSERT_LT(output, rows.size());
  // Each title heads a picture of its own: the output's after the whole of
  // the input's, frame and frequency axis included.
  ASSERT_LT(input, output);
  std::vector<std::size_t> axes;
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (ascii(rows[r]).find("frequency, MHz") != std::string::npos) axes.push_back(r);
  ASSERT_EQ(axes.size(), 2u);
  EXPECT_TRUE(input < axes[0] && axes[0] < output && output < axes[1]);
  EXPECT_GE(axes[0] - input, 15u);
}

// A program's NEEDED shared libraries.
std::string needed(const std::string& program) {
  std::string out;
  FILE* p = popen(("LC_ALL=C readelf -d '" + program + "' 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p))
    if (std::strstr(buf, "NEEDED")) out += buf;
  pclose(p);
  return out;
}

TEST(PlotProgram, RfdeskLoadsNoPlplotAndRfdeskPlotDoes) {
  EXPECT_EQ(needed(RFDESK_BINARY).find("plplot"), std::string::npos) << needed(RFDESK_BINARY);
  EXPECT_NE(needed(RFDESK_PLOT_BINARY).find("libplplot"), std::string::npos) << needed(RFDESK_PLOT_BINARY);
}

struct Ran {
  int status = -1;
  std::string out, err;
};
Ran run_in(const fs::path& dir, const std::string& program, const std::vector<std::string>& args) {
  const fs::path out = dir / ".out", err = dir / ".err";
  std::string line = "cd '" + dir.string() + "' && '" + program + "'";
  for (const std::string& a : args) line += " '" + a + "'";
  line += " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
  Ran r;
  const int s = std::system(line.c_str());
  r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  auto slurp = [](const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
  };
  r.out = slurp(out);
  r.err = slurp(err);
  fs::remove(out);
  fs::remove(err);
  return r;
}

std::string bytes_of(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

TEST(PlotProgram, RfdeskHandsThePlotOverAndTheFilesAreRfdeskPlots) {
  const fs::path dir = testing::scratch("handover");
  fs::create_directories(dir / "lean");
  fs::create_directories(dir / "plot");
  const auto args = triode_with({"--plot", "p.svg", "--plot=p.png", "--format", "json"});
  const Ran lean = run_in(dir / "lean", RFDESK_BINARY, args);
  const Ran plot = run_in(dir / "plot", RFDESK_PLOT_BINARY, args);
  ASSERT_EQ(lean.status, 0) << lean.err;
  ASSERT_EQ(plot.status, 0) << plot.err;
  EXPECT_EQ(lean.out, plot.out);
  // A picture of its own for each network, the same from both programs.
  for (const char* f : {"p-input.svg", "p-output.svg", "p-input.png", "p-output.png"}) {
    const std::string a = bytes_of(dir / "lean" / f);
    EXPECT_FALSE(a.empty()) << f;
    EXPECT_EQ(a, bytes_of(dir / "plot" / f)) << f;
  }
  EXPECT_NE(bytes_of(dir / "lean" / "p-input.svg"), bytes_of(dir / "lean" / "p-output.svg"));
}

TEST(PlotProgram, WithoutRfdeskPlotAPlotFailsBeforeAnythingIsWritten) {
  const fs::path dir = testing::scratch("alone");
  fs::copy_file(RFDESK_BINARY, dir / "rfdesk");
  fs::permissions(dir / "rfdesk", fs::perms::owner_all);
  const Ran r = run_in(dir, (dir / "rfdesk").string(), triode_with({"--spice", "n.cir", "--plot", "p.svg"}));
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("rfdesk-plot"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "n.cir"));
  EXPECT_FALSE(fs::exists(dir / "p.svg"));
  // Without a plot it does the design alone.
  EXPECT_EQ(run_in(dir, (dir / "rfdesk").string(), triode_with({})).status, 0);
  fs::remove_all(dir);
}

TEST(PlotProgram, APlotIsAskedByPlotBeforeAnyDoubleDash) {
  struct Case {
    std::vector<const char*> argv;
    bool asks;
  } cases[] = {
      {{"rfdesk", "--version"}, false},
      {{"rfdesk", "atten", "--db", "10"}, false},
      {{"rfdesk", "wideband", "--plot", "-"}, true},
      {{"rfdesk", "wideband", "--plot=smith:x.svg"}, true},
      {{"rfdesk", "device", "--", "--plot"}, false},
      {{"rfdesk", "atten", "--plotting"}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(asks_for_plot(static_cast<int>(c.argv.size()), c.argv.data()), c.asks) << c.argv.back();
  EXPECT_EQ(plot_program_places("/opt/rf/bin/rfdesk"),
            (std::vector<std::string>{"/opt/rf/bin/rfdesk-plot", "/opt/rf/bin/../libexec/rfdesk/rfdesk-plot"}));
}

}  // namespace
}  // namespace rfdesk
