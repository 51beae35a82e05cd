// SPDX-License-Identifier: MIT
// The E12 and E24 tables against the IEC 60063 figures, written out here apart
// from the program's tables (E96 follows a formula, checked with the rounding).
#include "rfdesk/eseries.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "run_rfdesk.h"

namespace {

TEST(ESeries, TablesAreTheStandardFigures) {
  const std::vector<double> e12 = {1.0, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3, 3.9, 4.7, 5.6, 6.8, 8.2};
  const std::vector<double> e24 = {1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0,
                                   3.3, 3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1};
  EXPECT_EQ(rfdesk::e_series_values("E12"), e12);
  EXPECT_EQ(rfdesk::e_series_values("E24"), e24);
  EXPECT_EQ(rfdesk::e_series_values("e24"), e24);
  // Values about the figures where E24 parts from 10^(k/24).
  const struct {
    double v, want;
  } cases[] = {{4300, 4300}, {4.4e-12, 4.3e-12}, {4.15, 4.3}, {4.0, 3.9}, {2.9e3, 3.0e3}, {3.4, 3.3}};
  for (const auto& c : cases)
    EXPECT_NEAR(rfdesk::nearest_standard(c.v, e24) / c.want, 1, 1e-12) << c.v;
}

TEST(ESeries, RoundsOnlyTheBoughtParts) {
  rfdesk::Network net;
  net.elements = {{"L1", rfdesk::Place::Series, rfdesk::Kind::L, 1.3e-7},
                  {"CKG", rfdesk::Place::Shunt, rfdesk::Kind::C, 7.4e-12},
                  {"R1", rfdesk::Place::Series, rfdesk::Kind::R, 25.97}};
  net.elements[1].given = true;
  const rfdesk::Network r = rfdesk::rounded_network(net, rfdesk::e_series_values("E12"));
  EXPECT_NEAR(r.elements[0].value, 1.2e-7, 1e-20);
  EXPECT_EQ(r.elements[1].value, 7.4e-12);  // the tube's own, not 6.8 pF
  EXPECT_TRUE(r.elements[1].given);
  EXPECT_NEAR(r.elements[2].value, 27, 1e-12);
}

// The value of the part labelled `label` in a netlist rfdesk wrote.
double netlist_value(const std::filesystem::path& cir, const std::string& label) {
  std::ifstream in(cir);
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    std::string name, a, b, value;
    if (l >> name >> a >> b >> value && name.size() > label.size() &&
        name.compare(name.size() - label.size() - 1, std::string::npos, "_" + label) == 0)
      return std::stod(value);
  }
  ADD_FAILURE() << label << " is not in " << cir;
  return 0;
}

// Through whole commands: the device's and the load's parts keep their values
// in the network analysed and exported, the bought parts are rounded.
TEST(ESeries, CommandsKeepTheDevicesAndTheLoadsOwnParts) {
  const std::string tube = rfdesk::testing::examples() + "/811A.TUB";
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* file;  // the netlist written, by its tag
    std::vector<std::pair<std::string, double>> parts;  // label, value in the netlist
  } cases[] = {
      {"series load",
       {"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "4", "--load", "series-l:130"},
       "n.cir", {{"LS1", 130e-9}, {"CP1", 470e-12}, {"LP1", 560e-9}, {"CS1", 560e-12}}},
      {"shunt load",
       {"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "4", "--load", "shunt-c:160"},
       "n.cir", {{"CP1", 160e-12}, {"LS1", 330e-9}}},
      {"triode input", {"triode", "--tube", tube, "--mode", "z", "--vdc", "1500", "--vmin", "150", "--po", "300",
                        "--class", "ab2", "--tubes", "2", "--fo", "1.8"},
       "n-input.cir", {{"CKG", 11.8e-12}, {"C1", 390e-12}}},
      {"triode output", {"triode", "--tube", tube, "--mode", "z", "--vdc", "1500", "--vmin", "150", "--po", "300",
                         "--class", "ab2", "--tubes", "2", "--fo", "1.8"},
       "n-output.cir", {{"CPG", 11.2e-12}, {"C2B", 560e-12}}},
      {"attenuator", {"atten", "--db", "10"}, "n-t.cir", {{"R1", 27}, {"R3", 36}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = rfdesk::testing::scratch("eseries_parts");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--e-series", "E12", "--spice", (dir / "n.cir").string()});
    if (c.args[0] == "atten") args[args.size() - 3] = "E24";
    const auto r = rfdesk::testing::rfdesk(args);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& [label, want] : c.parts)
      EXPECT_NEAR(netlist_value(dir / c.file, label) / want, 1, 1e-6) << label;
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
