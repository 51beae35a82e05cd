// SPDX-License-Identifier: MIT
// rfdesk triode against the triode program itself: the same design typed into
// the program on the headless console, its results page and network page read
// back where the program draws them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "rf/headless/headless.h"
#include "rf/model/program.h"
#include "run_rfdesk.h"
#include "triode/triode_program.h"

namespace rfdesk {
namespace {

using testing::rfdesk;

struct TriodeCase {
  const char* name;
  const char* tube;
  const char* mode;                 // z, y, ww, w
  std::vector<std::string> values;  // the dialogue's answers in its order; "@" marks a choice key
  std::vector<std::string> args;    // the same for rfdesk
  std::vector<std::pair<char, std::string>> items = {};  // network page edits
  bool pi = false;
  std::string dynamic_po = {}, dynamic_fo = {};
};

void PrintTo(const TriodeCase& c, std::ostream* os) { *os << c.name; }

struct Program {
  rf::HeadlessBackend backend;
  rf::Console con{backend};
  void type(const std::string& t) {
    for (char ch : t) backend.push_key(static_cast<unsigned char>(ch));
  }
  void enter(const std::string& t) {
    type(t);
    backend.push_key(rf::key::enter);
  }
  std::string word(int row, int col, int len) const {
    std::string t = con.screen().row_text(row, col, col + len - 1);
    const auto a = t.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    t = t.substr(a);
    return t.substr(0, t.find(' '));
  }
};

// Runs the program in the examples folder, where its tube files are.
void run_in_examples(Program& p) {
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(testing::examples());
  rf::run_program(p.con, triode_main);
  std::filesystem::current_path(before);
}

void type_design(Program& p, const TriodeCase& c) {
  p.backend.push_key(rf::key::enter);
  p.enter(std::string(c.tube));
  const std::string mode = c.mode;
  p.backend.push_key(mode == "z" ? rf::key::f1 : mode == "y" ? rf::key::f2 : mode == "ww" ? rf::key::f3 : rf::key::f4);
  for (const std::string& v : c.values) {
    if (v.starts_with("@")) {
      p.type(v.substr(1));  // a choice key: the class, angle or bias
    } else {
      p.enter(v);
    }
  }
}

class TriodeSameDigits : public ::testing::TestWithParam<TriodeCase> {};

TEST_P(TriodeSameDigits, ResultsAndNetworkPages) {
  const TriodeCase& c = GetParam();
  std::vector<std::string> args = {"triode", "--tube", testing::examples() + "/" + c.tube + ".TUB", "--mode", c.mode,
                                   "--format", "json"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  static const std::map<char, std::string> option = {{'1', "--qli"}, {'3', "--rfc-in"}, {'4', "--rs"},
                                                     {'5', "--qlo"}, {'6', "--rx"},     {'7', "--rfc-out"},
                                                     {'8', "--rload"}};
  for (const auto& [k, v] : c.items) args.insert(args.end(), {option.at(k), v});
  if (c.pi) args.insert(args.end(), {"--input", "pi"});
  if (!c.dynamic_po.empty()) args.insert(args.end(), {"--dynamic-po", c.dynamic_po, "--dynamic-fo", c.dynamic_fo});
  const auto r = rfdesk(args);
  ASSERT_EQ(r.status, 0) << r.err;
  // The table's digits, each whole value checked against them; a network
  // value's unit stands after its digits.
  const testing::JsonFigures figures = testing::json_figures(r.out);
  testing::expect_values_round_to_shown(figures);
  std::map<std::string, std::string> got;
  for (const auto& [k, v] : figures.shown) got[k] = v.substr(0, v.find(' '));

  // The results page as the program leaves it.
  Program results;
  type_design(results, c);
  if (!c.dynamic_po.empty()) {
    results.backend.push_key(rf::key::down);
    for (const auto& [k, v] : c.items) {
      results.type(std::string(1, k));
      results.enter(v);
    }
    results.type("D");
    results.enter(c.dynamic_po);
    results.enter(c.dynamic_fo);
  }
  run_in_examples(results);
  struct Where {
    const char* key;
    int row, col;
  };
  const Where on_results[] = {
      {"dc_plate_voltage", 8, 27},   {"max_plate_voltage", 9, 27},  {"peak_plate_swing", 10, 27},
      {"min_plate_voltage", 11, 27}, {"plate_current_peak", 12, 27}, {"plate_current_dc", 13, 27},
      {"grid_current_dc", 14, 27},   {"cath_current_peak", 15, 27}, {"design_plate_rl", 16, 27},
      {"rl_for_matching", 17, 27},   {"plate_diss", 18, 27},        {"grid_diss", 19, 27},
      {"cathode_bias", 8, 64},       {"peak_grid_voltage", 9, 64},  {"zin_cathode", 10, 64},
      {"pin_drive_pep", 11, 64},     {"po_plate_pep", 12, 64},      {"po_to_load_pep", 13, 64},
      {"dc_power_input", 14, 64},    {"efficiency", 15, 64},        {"power_gain", 16, 64},
      {"cath_to_grid_cap", 17, 64},  {"plate_to_grid_cap", 18, 64}, {"conduction_angle", 19, 64}};
  for (const Where& w : on_results) {
    const std::string shown = results.word(w.row, w.col, 12);
    EXPECT_NE(shown, "") << w.key << "\n" << results.con.screen().dump();
    EXPECT_EQ(got.at(w.key), testing::leading_zero(shown)) << w.key;
  }

  // The network page after the same edits.
  Program page;
  type_design(page, c);
  page.backend.push_key(rf::key::down);
  for (const auto& [k, v] : c.items) {
    page.type(std::string(1, k));
    page.enter(v);
  }
  if (!c.dynamic_po.empty()) {
    page.type("D");
    page.enter(c.dynamic_po);
    page.enter(c.dynamic_fo);
    page.backend.push_key(rf::key::down);
  }
  if (c.pi) page.backend.push_key(rf::key::tab);
  run_in_examples(page);
  const Where on_network[] = {{"in_ql", 13, 16},   {"in_fo", 15, 16},    {"in_rs", 19, 16},  {"out_c1", 3, 60},
                              {"out_l1", 5, 60},   {"out_c2a", 7, 60},   {"out_c2b", 9, 60}, {"out_l2", 11, 60},
                              {"out_ql", 13, 60},  {"out_rx", 15, 60},   {"out_rl", 19, 60}};
  for (const Where& w : on_network) {
    const std::string shown = page.word(w.row, w.col, 13);
    EXPECT_NE(shown, "") << w.key << "\n" << page.con.screen().dump();
    EXPECT_EQ(got.at(w.key), testing::leading_zero(shown)) << w.key;
  }
  const std::vector<std::pair<const char*, int>> inputs =
      c.pi ? std::vector<std::pair<const char*, int>>{{"in_c2", 5}, {"in_l1", 7}, {"in_c1", 9}}
           : std::vector<std::pair<const char*, int>>{{"in_l2", 5}, {"in_c1", 7}, {"in_l1", 9}};
  for (const auto& [key, row] : inputs) EXPECT_EQ(got.at(key), testing::leading_zero(page.word(row, 14, 14))) << key << "\n" << page.con.screen().dump();
}

const std::vector<std::string> kAb2 = {"--class", "ab2", "--tubes", "1"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, TriodeSameDigits,
    ::testing::Values(
        TriodeCase{"z_3_500Z", "3-500Z", "z", {"3000", "250", "800", "@2", "1", "14.2"},
                   with({"--vdc", "3000", "--vmin", "250", "--po", "800", "--fo", "14.2"}, kAb2)},
        TriodeCase{"y_3_500Z", "3-500Z", "y", {"3000", "250", "@2", "1", "4700", "14.2"},
                   with({"--vdc", "3000", "--vmin", "250", "--rl", "4700", "--fo", "14.2"}, kAb2)},
        TriodeCase{"ww_3_500Z", "3-500Z", "ww", {"3000", "250", ".4", "@2", "1", "4700", "14.2"},
                   with({"--vdc", "3000", "--vmin", "250", "--ib", ".4", "--rl", "4700", "--fo", "14.2"}, kAb2)},
        TriodeCase{"w_3_500Z", "3-500Z", "w", {"3000", ".4", "@2", "1", "4600", "14.2"},
                   with({"--vdc", "3000", "--ib", ".4", "--rl", "4600", "--fo", "14.2"}, kAb2)},
        TriodeCase{"z_811A", "811A", "z", {"1500", "200", "110", "@2", "1", "7.1"},
                   with({"--vdc", "1500", "--vmin", "200", "--po", "110", "--fo", "7.1"}, kAb2)},
        TriodeCase{"w_811A", "811A", "w", {"1500", ".115", "@2", "1", "7500", "7.1"},
                   with({"--vdc", "1500", "--ib", ".115", "--rl", "7500", "--fo", "7.1"}, kAb2)},
        TriodeCase{"z_8877", "8877", "z", {"3000", "250", "1600", "@2", "1", "21.2"},
                   with({"--vdc", "3000", "--vmin", "250", "--po", "1600", "--fo", "21.2"}, kAb2)},
        TriodeCase{"y_8877_pi_input", "8877", "y", {"3000", "250", "@2", "1", "2300", "21.2"},
                   with({"--vdc", "3000", "--vmin", "250", "--rl", "2300", "--fo", "21.2"}, kAb2), {}, true},
        TriodeCase{"z_3_500Z_edited_items", "3-500Z", "z", {"3000", "250", "800", "@2", "1", "14.2"},
                   with({"--vdc", "3000", "--vmin", "250", "--po", "800", "--fo", "14.2"}, kAb2),
                   {{'1', "8"}, {'3', "-10"}, {'4', "75"}, {'5', "15"}, {'6', "300"}, {'7', "-40"}, {'8', "75"}}},
        TriodeCase{"z_two_tubes_class_b", "3-500Z", "z", {"3000", "300", "1000", "@B", "2", "14.2"},
                   {"--vdc", "3000", "--vmin", "300", "--po", "1000", "--class", "b", "--tubes", "2", "--fo", "14.2"}},
        TriodeCase{"z_user_angle", "8877", "z", {"2500", "250", "1000", "@U", "@A", "200", "1", "28"},
                   {"--vdc", "2500", "--vmin", "250", "--po", "1000", "--class", "user", "--angle", "200", "--tubes",
                    "1", "--fo", "28"}},
        TriodeCase{"z_3_500Z_dynamic", "3-500Z", "z", {"3000", "250", "800", "@2", "1", "14.2"},
                   with({"--vdc", "3000", "--vmin", "250", "--po", "800", "--fo", "14.2"}, kAb2), {}, false, "480",
                   "14.35"},
        TriodeCase{"z_3_500Z_dynamic_pi", "3-500Z", "z", {"3000", "250", "800", "@2", "1", "14.2"},
                   with({"--vdc", "3000", "--vmin", "250", "--po", "800", "--fo", "14.2"}, kAb2), {}, true, "600", "0"}),
    [](const ::testing::TestParamInfo<TriodeCase>& i) { return std::string(i.param.name); });

// A figure too wide for its field runs on over the page's frame; the CLI
// gives the whole of it, digits and unit, as the page prints it.
TEST(TriodeSameDigits, OverflowingFiguresWhole) {
  const std::vector<std::string> design = {"--vdc", "3000", "--vmin", "250", "--po", "800", "--class", "ab2",
                                           "--tubes", "1", "--fo", "14.2"};
  std::vector<std::string> args = {"triode", "--tube", testing::examples() + "/3-500Z.TUB", "--mode", "z",
                                   "--format", "table", "--rs", "1E6", "--rload", "1E6"};
  args.insert(args.end(), design.begin(), design.end());
  const auto r = rfdesk(args);
  ASSERT_EQ(r.status, 0) << r.err;

  Program page;
  type_design(page, {"", "3-500Z", "z", {"3000", "250", "800", "@2", "1", "14.2"}, {}});
  page.backend.push_key(rf::key::down);
  for (const auto& [k, v] : {std::pair{"4", "1E6"}, std::pair{"8", "1E6"}}) {
    page.type(k);
    page.enter(v);
  }
  run_in_examples(page);
  struct Where {
    const char* label;  // the table's row
    int row, col;
  };
  for (const Where& w : {Where{"in RS", 19, 16}, Where{"out RX", 15, 60}, Where{"out RL", 19, 60}}) {
    std::istringstream table(r.out);
    std::string given;
    for (std::string line; std::getline(table, line);) {
      if (line.starts_with(std::string(w.label) + " ")) given = line.substr(line.find_first_not_of(' ', std::strlen(w.label)));
    }
    ASSERT_NE(given, "") << w.label << "\n" << r.out;
    // The page's digits whole, the unit spelt as rfdesk spells it.
    const std::string digits = given.substr(0, given.find(' '));
    EXPECT_EQ(given, digits + " ohm") << w.label;
    EXPECT_GT(digits.size(), 7u) << w.label << ": wider than the field's #####.#";
    std::string shown = page.con.screen().row_text(w.row, w.col);
    shown = shown.substr(shown.find_first_not_of(' '));
    EXPECT_TRUE(shown.starts_with(digits + " OHMS")) << w.label << ": " << given << "\n" << page.con.screen().dump();
  }
}

TEST(TriodeCommand, RefusalsAsTheProgramGivesThem) {
  const std::string tube = testing::examples() + "/3-500Z.TUB";
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{"--mode", "z", "--vdc", "3000", "--vmin", "250", "--po", "8000", "--class", "ab2", "--tubes", "1", "--fo", "14"},
       1, "PO TOO HIGH - ENTER LOWER POUT"},
      {{"--mode", "z", "--vdc", "3000", "--vmin", "250", "--po", "1", "--class", "ab2", "--tubes", "1", "--fo", "14"},
       1, "PO TOO LOW - ENTER HIGHER POUT"},
      {{"--mode", "ww", "--vdc", "3000", "--vmin", "250", "--ib", "9", "--rl", "4700", "--class", "ab2", "--tubes",
        "1", "--fo", "14"},
       1, "Device parameters out of Range"},
      {{"--mode", "z", "--vdc", "3000", "--vmin", "250", "--class", "ab2", "--tubes", "1", "--fo", "14"}, 2,
       "--po is needed in mode z"},
      {{"--mode", "y", "--vdc", "3000", "--vmin", "250", "--po", "800", "--rl", "4700", "--class", "ab2", "--tubes",
        "1", "--fo", "14"},
       2, "--po is not asked in mode y"},
      {{"--mode", "z", "--vdc", "0", "--vmin", "250", "--po", "800", "--class", "ab2", "--tubes", "1", "--fo", "14"}, 2,
       "--vdc must not be 0"},
      {{"--mode", "z", "--vdc", "3000", "--vmin", "250", "--po", "800", "--class", "user", "--tubes", "1", "--fo",
        "14"},
       2, "--angle or --bias"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"triode", "--tube", tube};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = rfdesk(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(rfdesk({"triode", "--tube", "/nonexistent/X.TUB", "--mode", "z", "--vdc", "3000", "--vmin", "250", "--po",
                    "800", "--class", "b", "--tubes", "1", "--fo", "14"})
                .status,
            3);
}

}  // namespace
}  // namespace rfdesk
