// SPDX-License-Identifier: MIT
// rfdesk prints the digits the interactive programs show: each design is typed
// into the program on the headless console and its screen is read back.
#include <gtest/gtest.h>

#include <fstream>

#include "atten/atten_program.h"
#include "devfile/device_file.h"
#include "rf/headless/headless.h"
#include "rf/model/program.h"
#include "run_rfdesk.h"
#include "wideband/wideband_program.h"
#include "devfile/y_to_s.h"

namespace rfdesk {
namespace {

using testing::leading_zero;
using testing::rfdesk;

// The table's digits by the CSV's names, each whole value checked against them.
std::map<std::string, std::string> shown_figures(const std::string& json) {
  const testing::JsonFigures f = testing::json_figures(json);
  testing::expect_values_round_to_shown(f);
  return f.shown;
}

struct Screen {
  rf::HeadlessBackend backend;
  rf::Console con{backend};
  void type(const std::string& keys) {
    for (char ch : keys) backend.push_key(static_cast<unsigned char>(ch));
  }
  void line(const std::string& text) {
    type(text);
    backend.push_key(rf::key::enter);
  }
  // The text at (row, col) up to the next blank after a non-blank.
  std::string word(int row, int col) const {
    const std::string t = con.screen().row_text(row, col, 80);
    const auto a = t.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return t.substr(a, t.find(' ', a) - a);
  }
  // The text of a field of len characters at (row, col), without blanks.
  std::string field(int row, int col, int len) const {
    const std::string t = con.screen().row_text(row, col, col + len - 1);
    const auto a = t.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
  }
};

struct WidebandCase {
  const char* name;
  const char* f1;
  const char* f2;
  const char* rh;
  const char* rl;
  const char* order;
  const char* load;  // "" resistive, else e.g. "series-l:120"
  char terminating = 'S';
};

void PrintTo(const WidebandCase& c, std::ostream* os) { *os << c.name; }

// Keys for the design, from the opening menu to the order.
void type_wideband(Screen& s, const WidebandCase& c) {
  const std::string load = c.load;
  char type = c.terminating;
  std::string letter, value;
  if (!load.empty()) {
    type = load.starts_with("series") ? 'S' : 'P';
    letter = load[load.find('-') + 1] == 'l' ? "L" : "C";
    value = load.substr(load.find(':') + 1);
  }
  s.type(std::string(1, type));
  s.line(c.f1);
  s.line(c.f2);
  if (load.empty()) {
    s.type("R");
  } else {
    s.type("X" + letter);
    s.line(value);
  }
  s.line(c.rh);
  s.line(c.rl);
  s.line(c.order);
}

std::vector<std::string> wideband_args(const WidebandCase& c) {
  std::vector<std::string> a = {"wideband", "--f1", c.f1, "--f2", c.f2, "--rh", c.rh, "--rl", c.rl,
                                "--order",  c.order, "--format", "json"};
  if (*c.load) {
    a.insert(a.end(), {"--load", c.load});
  } else if (c.terminating == 'P') {
    a.insert(a.end(), {"--terminating", "parallel"});
  }
  return a;
}

class WidebandSameDigits : public ::testing::TestWithParam<WidebandCase> {};

TEST_P(WidebandSameDigits, ResultAndComponentScreens) {
  const WidebandCase& c = GetParam();
  const auto r = rfdesk(wideband_args(c));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto got = shown_figures(r.out);

  // The result screen: values at column 40 of rows 8 to 16.
  Screen result;
  type_wideband(result, c);
  rf::run_program(result.con, wideband_main);
  const char* keys[] = {"fo", "q0", "source_q", "load_q", "transformation",
                        "max_loss_db", "min_loss_db", "max_vswr", "min_vswr"};
  for (int i = 0; i < 9; ++i) {
    EXPECT_NE(result.word(8 + i, 40), "") << keys[i] << "\n" << result.con.screen().dump();
    EXPECT_EQ(got.at(keys[i]), leading_zero(result.word(8 + i, 40))) << keys[i];
  }
  EXPECT_EQ(got.at("load"), result.word(6, 33) == "REACTIVE" ? "reactive" : "resistive");

  // The component screen: label at column 30, value at 35, unit after it.
  Screen components;
  type_wideband(components, c);
  components.backend.push_key(rf::key::enter);
  rf::run_program(components.con, wideband_main);
  int rows = 0;
  while (got.count("components." + std::to_string(rows + 1) + ".label")) ++rows;
  EXPECT_GE(rows, 6);
  for (int k = 1; k <= rows; ++k) {
    const int row = 3 + k;
    const std::string p = "components." + std::to_string(k) + ".";
    EXPECT_EQ(got.at(p + "label") + " =", components.con.screen().row_text(row, 30, 33)) << k;
    EXPECT_EQ(got.at(p + "value"), leading_zero(components.word(row, 35))) << k << "\n" << components.con.screen().dump();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Designs, WidebandSameDigits,
    ::testing::Values(WidebandCase{"worked_resistive_4", "10", "20", "50", "12.5", "4", ""},
                      WidebandCase{"worked_series_L_4", "10", "20", "50", "12.5", "4", "series-l:120"},
                      WidebandCase{"worked_resistive_8", "10", "20", "50", "12.5", "8", ""},
                      WidebandCase{"band_given_high_first", "30", "10", "75", "50", "8", ""},
                      WidebandCase{"parallel_resistive_12", "3.5", "4", "200", "50", "12", "", 'P'},
                      WidebandCase{"shunt_L_4", "10", "20", "50", "12.5", "4", "shunt-l:400"},
                      WidebandCase{"shunt_C_8", "10", "20", "50", "12.5", "8", "shunt-c:100"},
                      WidebandCase{"series_C_8", "10", "20", "50", "12.5", "8", "series-c:1500"},
                      WidebandCase{"series_L_16", "5", "15", "300", "50", "16", "series-l:300"},
                      WidebandCase{"tiny_series_L_turns_resistive", "10", "20", "50", "12.5", "4", "series-l:1"},
                      WidebandCase{"order_typed_10_5", "2", "30", "100", "10", "10.5", ""}),
    [](const ::testing::TestParamInfo<WidebandCase>& i) { return std::string(i.param.name); });

struct AttenCase {
  const char* name;
  std::vector<std::string> typed;  // the four or five answers, as typed
  std::vector<std::string> args;
};

void PrintTo(const AttenCase& c, std::ostream* os) { *os << c.name; }

class AttenSameDigits : public ::testing::TestWithParam<AttenCase> {};

TEST_P(AttenSameDigits, ResultScreen) {
  const AttenCase& c = GetParam();
  std::vector<std::string> args = {"atten", "--format", "json"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const auto r = rfdesk(args);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto got = shown_figures(r.out);

  Screen s;
  for (const std::string& t : c.typed) s.line(t);
  rf::run_program(s.con, atten_main);
  auto cut = [](std::string t) {
    for (const std::string unit : {"\xEA", "W"})
      if (t.ends_with(unit)) t.resize(t.size() - unit.size());
    return t;
  };
  struct Where {
    const char* key;
    int row, col, len;
  };
  // Resistor values and their dissipations where the result screen puts them.
  // Pictures "#####.#&" (8 wide) and " ####.##W" (9 wide).
  const Where where[] = {{"t.1.ohm", 10, 14, 8},   {"t.1.watts", 11, 14, 9},  {"t.2.ohm", 10, 25, 8},
                         {"t.2.watts", 11, 25, 9}, {"t.3.ohm", 13, 14, 8},    {"t.3.watts", 14, 14, 9},
                         {"pi.1.ohm", 13, 39, 8},  {"pi.1.watts", 14, 39, 9}, {"pi.2.ohm", 13, 62, 8},
                         {"pi.2.watts", 14, 62, 9}, {"pi.3.ohm", 10, 50, 8},  {"pi.3.watts", 11, 50, 9},
                         {"attenuation_db", 19, 40, 6}, {"min_db", 20, 40, 6}, {"pin", 18, 40, 6}};
  for (const Where& w : where)
    EXPECT_EQ(got.at(w.key), leading_zero(cut(s.field(w.row, w.col, w.len)))) << w.key << "\n" << s.con.screen().dump();
}

INSTANTIATE_TEST_SUITE_P(
    Designs, AttenSameDigits,
    ::testing::Values(AttenCase{"worked_10dB", {"10", "1", "50", "50"}, {"--db", "10", "--power", "1"}},
                      AttenCase{"worked_quarter_watt", {"10", ".25", "", ""}, {"--db", "10", "--power", ".25"}},
                      AttenCase{"worked_75_to_50", {"20", "", "75", "50"}, {"--db", "20", "--zi", "75", "--zo", "50"}},
                      AttenCase{"derived_from_powers", {"0", "100", "2", "300", "50"},
                                {"--pin", "100", "--pout", "2", "--zi", "300", "--zo", "50"}},
                      AttenCase{"high_power", {"3", "1500", "50", "50"}, {"--db", "3", "--power", "1500"}}),
    [](const ::testing::TestParamInfo<AttenCase>& i) { return std::string(i.param.name); });

TEST(Y2sSameDigits, TheItemsDevfileWrites) {
  // Each case's conversion as devfile writes it into lines 11 to 18.
  const std::vector<std::vector<double>> cases = {
      {0.01, 0, 0.1, 0, 0, 0, 0.01, 0},
      {0.012, 35, 0.08, -60, 0.0004, 80, 0.003, 20},
      {0.03, -20, 0.2, 150, 0.001, 60, 0.008, -45},
      // Quantities at 0 and on the negative real axis: two 50 ohm shunts (S = 0),
      // |1 - y11| = 0.5 real and with its imaginary part lost in a single.
      {0.02, 0, 0, 0, 0, 0, 0.02, 0},
      {0.03, 0, 0.1, 0, 0, 0, 0.01, 0},
      {0.03, 360, 0.1, 1, 0.1, 1, 0.01, 1},
  };
  const auto dir = testing::scratch("y2s");
  for (const auto& y : cases) {
    std::vector<std::string> args = {"y2s", "--format", "json"};
    devfile::TwoPort Y;
    for (int i = 0; i < 8; ++i) {
      Y[i] = y[i];
      args.push_back(rf::plain_field(Y[i]));
    }
    const auto r = rfdesk(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto got = shown_figures(r.out);

    devfile::DeviceRecord rec;
    const devfile::TwoPort S = devfile::y_to_s(Y);
    for (int i = 0; i < 8; ++i) rec.number[devfile::item::S11M + i] = S[i];
    const std::string path = (dir / "Y.DAT").string();
    devfile::write_device_file(path, rec);
    std::ifstream f(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);) lines.push_back(l.substr(0, l.find('\r')));
    ASSERT_EQ(lines.size(), 20u);
    const char* keys[] = {"s11_mag", "s11_ang", "s21_mag", "s21_ang", "s12_mag", "s12_ang", "s22_mag", "s22_ang"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got.at(keys[i]), leading_zero(lines[10 + i])) << keys[i];
  }
  std::filesystem::remove_all(dir);
}

TEST(Y2s, ZeroAndNegativeRealQuantitiesConvert) {
  // Two 50 ohm shunts: S11 = S22 = 0 and no transmission; then 1 - y11 = -0.5.
  const struct {
    std::vector<std::string> y;
    std::vector<std::string> s;  // s11_mag ... s22_ang
  } cases[] = {
      {{"0.02", "0", "0", "0", "0", "0", "0.02", "0"}, {"0", "0", "0", "0", "0", "0", "0", "0"}},
      {{"0.03", "0", "0.1", "0", "0", "0", "0.01", "0"}, {".2", "180", "-2.66667", "0", "0", "0", ".33333", "0"}},
  };
  const char* keys[] = {"s11_mag", "s11_ang", "s21_mag", "s21_ang", "s12_mag", "s12_ang", "s22_mag", "s22_ang"};
  for (const auto& c : cases) {
    std::vector<std::string> args = {"y2s", "--format", "csv"};
    args.insert(args.end(), c.y.begin(), c.y.end());
    const auto r = rfdesk(args);
    ASSERT_EQ(r.status, 0) << c.y[0] << " " << r.err;
    const auto got = testing::csv_row(r.out);
    // As numbers: the stored singles, however many digits the CSV gives them.
    for (int i = 0; i < 8; ++i)
      EXPECT_NEAR(std::stod(got.at(keys[i])), std::stod(c.s[i]), 1e-6) << c.y[0] << " " << keys[i];
  }
}

}  // namespace
}  // namespace rfdesk
