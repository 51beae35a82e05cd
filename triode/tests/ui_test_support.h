// SPDX-License-Identifier: MIT
// Helpers for the triode screen tests: a scratch working folder with tube
// files, cell checks with colours, and whole-program runs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rf/model/console.h"
#include "rf/headless/headless.h"
#include "rf/model/program.h"
#include "rf/model/screen.h"
#include "triode/triode_program.h"

namespace triode_test {

// 81 fields of a made-up tube whose seven drive segments cover 0.1 A to 4 A
// of peak plate current without gaps.
inline std::string fixture_tube_text(std::string_view vmin_low = "100", std::string_view vmin_high = "300") {
  std::string t = std::string(vmin_low) + "," + std::string(vmin_high) + ",200,20,10\n";
  const char* bounds[8] = {"0.1", "0.5", "1", "1.5", "2", "2.5", "3", "4"};
  for (int s = 0; s < 7; ++s) {
    t += std::string(bounds[s]) + "," + bounds[s + 1] + ",40,0,10,0,0.01,0.05,0.01,0.05\n";
  }
  t += "500,50,3000\n\"fixture-1\",\"ccs service\",\"made up for tests\"\n";
  return t;
}

// Runs a test in a fresh temporary folder as the working directory and puts
// the previous one back afterwards.
class ScratchFolder {
 public:
  ScratchFolder() : previous_(std::filesystem::current_path()) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("triode-ui-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path previous_, dir_;
};

// Checks text and colours of a run of cells; the message shows the screen.
inline void expect_cells(const rf::Screen& s, int row, int col, std::string_view text, int fg, int bg) {
  const std::uint8_t attr = rf::make_attribute(fg, bg);
  EXPECT_EQ(s.row_text(row, col, col + static_cast<int>(text.size()) - 1), std::string(text))
      << "row " << row << " col " << col << "\n" << s.dump();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const rf::Cell& c = s.visible.at(row, col + static_cast<int>(i));
    if (c.attr != attr) {
      ADD_FAILURE() << "row " << row << " col " << col + static_cast<int>(i) << ": attribute "
                    << int(c.attr) << ", expected " << int(attr) << " (" << fg << " on " << bg << ")";
      return;
    }
  }
}

struct CellText {
  int row, col;
  std::string text;
  int fg, bg;
};

inline void expect_screen(const rf::Screen& s, std::initializer_list<CellText> rows) {
  for (const CellText& r : rows) expect_cells(s, r.row, r.col, r.text, r.fg, r.bg);
}

// Key scripts as lists of key codes, so one test can replay a growing script
// and look at the screen after each stage.
using Keys = std::vector<int>;

inline void type(Keys& k, std::string_view text) {
  for (char c : text) k.push_back(static_cast<unsigned char>(c));
}
inline void answer(Keys& k, std::string_view text) {
  type(k, text);
  k.push_back(rf::key::enter);
}
// From the opening screen through the data-file screen to the main menu.
inline void open_tube(Keys& k, std::string_view name = "FIX") {
  k.push_back(rf::key::enter);
  answer(k, name);
}

// The menu key and the answers that take each mode through the dialogue to
// the results page with the fixture tube ("B" is the class key).
struct ModeRun {
  const char* mode;
  int menu_key;
  std::vector<std::string> answers;
};
inline const std::vector<ModeRun>& mode_runs() {
  static const std::vector<ModeRun> runs = {
      {"Z", rf::key::f1, {"2000", "200", "500", "B", "1", "14"}},
      {"Y", rf::key::f2, {"2000", "200", "B", "1", "3240", "14"}},
      {"WW", rf::key::f3, {"2000", "200", ".35", "B", "1", "3240", "14"}},
      {"W", rf::key::f4, {"2000", ".35", "B", "1", "3240", "14"}},
  };
  return runs;
}
// The menu key and the first `count` answers (all by default).
inline void design(Keys& k, const ModeRun& run, std::size_t count = 99) {
  k.push_back(run.menu_key);
  for (std::size_t i = 0; i < run.answers.size() && i < count; ++i) {
    if (run.answers[i] == "B") {
      k.push_back('B');  // a single key on the class screen
    } else {
      answer(k, run.answers[i]);
    }
  }
}

// A whole program run on the headless console until the script is used up.
struct ProgramRun {
  rf::HeadlessBackend b;
  rf::Console con{b};
  rf::RunResult result;
  const rf::Screen& screen() const { return con.screen(); }
};
inline std::unique_ptr<ProgramRun> run_keys(const Keys& keys) {
  auto r = std::make_unique<ProgramRun>();
  for (int k : keys) r->b.push_key(k);
  r->result = rf::run_program(r->con, triode_main);
  return r;
}

inline bool screen_has(const rf::Screen& s, int row, int col, std::string_view text) {
  return s.row_text(row, col, col + static_cast<int>(text.size()) - 1) == text;
}

inline bool shows_main_menu(const rf::Screen& s) {
  return screen_has(s, 21, 28, " Select Option Desired ");
}
inline bool shows_data_file_screen(const rf::Screen& s) {
  return screen_has(s, 22, 23, "Enter Data File Name (.TUB assumed)");
}
inline bool shows_error_panel(const rf::Screen& s) {
  return screen_has(s, 8, 32, " *** ERROR *** ");
}
inline bool shows_results_page(const rf::Screen& s) {
  return screen_has(s, 8, 6, "DC Plate Voltage   =");
}
inline bool shows_network_page(const rf::Screen& s) {
  return screen_has(s, 1, 57, " PI OUTPUT ");
}

}  // namespace triode_test
