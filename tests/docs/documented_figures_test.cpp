// SPDX-License-Identifier: MIT
// The worked examples of README.md and triode/WORKED_EXAMPLES.md, read from the
// documents themselves and run through the programs' computations. Each figure
// a document quotes must be what the program shows, rounded to the digits the
// document writes; a figure or phrase this test does not know fails, so a
// document and the code cannot drift apart unnoticed in either direction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "atten/attenuator.h"
#include "triode/design.h"
#include "triode/dynamic_analysis.h"
#include "triode/dynamic_screens.h"
#include "triode/networks.h"
#include "triode/operating_point.h"
#include "triode/tube_data.h"
#include "wideband/entries.h"
#include "wideband/realisation.h"
#include "wideband/ripple.h"
#include "wideband/search.h"

namespace {

std::string read_document(const std::string& relative) {
  const std::string path = std::string(RF_SOURCE_DIR) + "/" + relative;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The prose with every run of white space (line ends included) made one blank.
std::string one_line(const std::string& text) {
  return std::regex_replace(text, std::regex("\\s+"), " ");
}

// A documented figure matches when the value rounds to it at the digits written.
void expect_figure(double value, const std::string& written, const std::string& what) {
  const auto dot = written.find('.');
  const int decimals = dot == std::string::npos ? 0 : static_cast<int>(written.size() - dot - 1);
  const double half_unit = 0.5 * std::pow(10.0, -decimals);
  EXPECT_LE(std::fabs(value - std::stod(written)), half_unit * (1 + 1e-9))
      << what << ": the document says " << written << ", the computation gives " << value;
}

// --- triode ---------------------------------------------------------------------

struct TubeExample {
  std::string document, tube, key, answers, figures;
};

// Rows "| tube | F1..F4 | answers | figures |" of a document's example table.
std::vector<TubeExample> tube_examples(const std::string& document) {
  std::vector<TubeExample> rows;
  std::istringstream in(read_document(document));
  const std::regex row(R"(^\| ([^|]+) \| (F[1-4]) \| ([^|]+) \| ([^|]+) \|$)");
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_match(line, m, row)) rows.push_back({document, m[1], m[2], m[3], m[4]});
  }
  return rows;
}

const std::map<std::string, std::string> kModeOfKey = {{"F1", "Z"}, {"F2", "Y"}, {"F3", "WW"}, {"F4", "W"}};
// The answers in the order the design dialogue asks for them in each mode.
const std::map<std::string, std::string> kDialogueOrder = {
    {"Z", "VDC VM PO class tubes FO"},
    {"Y", "VDC VM class tubes RL FO"},
    {"WW", "VDC VM IB class tubes RL FO"},
    {"W", "VDC IB class tubes RL FO"},
};

triode::TubeData sample_tube(const std::string& name) {
  const char* dir = std::getenv("RF_TEST_DATA");
  const std::string folder = dir ? dir : std::string(RF_SOURCE_DIR) + "/examples";
  triode::TubeData t;
  triode::load_tube_data(t, folder + "/" + name);
  return t;
}

// The design as the dialogue leaves it for the row's answers, computed to the
// results page and the network page.
triode::Design designed(const TubeExample& ex, const triode::TubeData& tube) {
  triode::Design d;
  d.mode = *triode::mode_named(kModeOfKey.at(ex.key));
  std::string order;
  std::smatch m;
  const std::regex answer(R"(^(\w+) ([0-9.]+)(, |$))");
  for (std::string rest = ex.answers; !rest.empty(); rest = m.suffix()) {
    if (!std::regex_search(rest, m, answer)) {
      ADD_FAILURE() << "answers not understood: '" << rest << "'";
      break;
    }
    const std::string name = m[1];
    const double v = std::stod(m[2]);
    order += (order.empty() ? "" : " ") + name;
    if (name == "VDC") d.VDC = v;
    else if (name == "VM") d.VBmin = v;
    else if (name == "PO") d.PO = v;
    else if (name == "IB") d.IBdc = v;
    else if (name == "RL") d.RL = v;
    else if (name == "FO") d.FO = v;
    else if (name == "tubes") d.NT = v;
    else if (name == "class" && m[2] == "2") d.class_code = triode::OperatingClass::AB2;  // key 2 of the class screen
    else ADD_FAILURE() << "unknown answer '" << m[0] << "'";
  }
  EXPECT_EQ(order, kDialogueOrder.at(std::string(triode::mode_name(d.mode)))) << "answers out of the dialogue's order";
  d.CKGT = rf::Num(tube.c_kg) * d.NT;
  d.CPGT = rf::Num(tube.c_pg) * d.NT;
  triode::new_design_defaults(d);
  EXPECT_EQ(triode::operating_point(d, tube).kind, triode::OperatingPointResult::Kind::Done)
      << "the example does not reach the results page";
  triode::input_network(d, triode::CathodeRfc::Kept);
  triode::output_network(d, triode::PlateRfc::Designed, triode::Rx::Kept);
  return d;
}

// "RL 4727 Ω design", "Pd 375 W of 500 W", "VBmax 3043 V above VDC, shown in
// the warning colour", ... separated by ", ".
void check_tube_figures(const TubeExample& ex, const triode::Design& d, const triode::TubeData& tube) {
  const std::regex figure(
      R"(^(\w+) ([0-9.]+) (Ω|A|W|dB|V)( design| of ([0-9.]+) W| above VDC, shown in the warning colour)?(, |; |$))");
  std::smatch m;
  for (std::string rest = ex.figures; !rest.empty(); rest = m.suffix()) {
    if (!std::regex_search(rest, m, figure)) {
      ADD_FAILURE() << "figures not understood: '" << rest << "'";
      return;
    }
    const std::string name = m[1], unit = m[3], suffix = m[4];
    const std::string shown = m.str(0).substr(0, static_cast<std::size_t>(m.length(0) - m.length(6)));
    const std::map<std::string, std::pair<rf::Single, std::string>> results = {
        {"RL", {d.RLD, "Ω"}},   {"IB", {d.IBdc, "A"}}, {"Pin", {d.PIN, "W"}},   {"Pd", {d.PD, "W"}},
        {"gain", {d.GAIN, "dB"}}, {"PO", {d.PO, "W"}},   {"VBmax", {d.VBmax, "V"}}, {"VBmin", {d.VBmin, "V"}},
        {"Zin", {d.ZIN, "Ω"}},
    };
    const auto r = results.find(name);
    if (r == results.end()) {
      ADD_FAILURE() << "unknown figure '" << shown << "'";
      continue;
    }
    EXPECT_EQ(unit, r->second.second) << shown;
    expect_figure(r->second.first.dvalue(), m[2], shown);
    if (suffix.starts_with(" of")) {
      EXPECT_EQ(name, "Pd") << shown;
      expect_figure(rf::Num(tube.pd_max).value() * d.NT.dvalue(), m[5], shown + " (the rating)");
    } else if (suffix.starts_with(" above")) {
      // The results page's warning colour for the maximum plate voltage.
      EXPECT_EQ(name, "VBmax") << shown;
      EXPECT_GT(rf::Num(d.VBmax), rf::Num(d.VDC)) << shown;
    } else if (suffix == " design") {
      EXPECT_EQ(name, "RL") << shown;
    }
  }
}

TEST(DocumentedFigures, TubeExamplesOfBothDocuments) {
  for (const std::string document : {"README.md", "triode/WORKED_EXAMPLES.md"}) {
    const std::vector<TubeExample> rows = tube_examples(document);
    EXPECT_FALSE(rows.empty()) << "no example table found in " << document;
    for (const TubeExample& ex : rows) {
      SCOPED_TRACE(document + ": " + ex.tube + " " + ex.key + " | " + ex.answers + " | " + ex.figures);
      const triode::TubeData tube = sample_tube(ex.tube);
      const triode::Design d = designed(ex, tube);
      check_tube_figures(ex, d, tube);
    }
  }
}

// "A dynamic re-analysis to try from the network page of the first 3-500Z line:
// `D`, new PO 480, new FO 14.35. The output Q it finds rises from 12 to about 18.6"
TEST(DocumentedFigures, DynamicReanalysisExample) {
  const std::string document = "triode/WORKED_EXAMPLES.md";
  const std::string text = one_line(read_document(document));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      text, m,
      std::regex(R"(network page of the first (\S+) line: `D`, new PO ([0-9.]+), new FO ([0-9.]+)\. )"
                 R"(The output Q it finds rises from ([0-9.]+) to about ([0-9.]+),)")))
      << "the dynamic example is not where it was in " << document;
  const std::string tube_name = m[1];
  const std::string po = m[2], fo = m[3], q_before = m[4], q_after = m[5];
  const auto rows = tube_examples(document);
  const auto first = std::find_if(rows.begin(), rows.end(), [&](const TubeExample& r) { return r.tube == tube_name; });
  ASSERT_NE(first, rows.end()) << "no line for " << tube_name;

  const triode::TubeData tube = sample_tube(tube_name);
  triode::Design d = designed(*first, tube);
  expect_figure(d.QLO.dvalue(), q_before, "designed output Q");
  // As the re-analysis screens set it up.
  d.reanalysed = true;
  d.PO = std::stod(po);
  d.FO = std::stod(fo);
  d.OMEGA = rf::Single(d.FO * triode::kPI * 2);
  ASSERT_EQ(triode::reanalysed_operating_point(d, tube).kind, triode::OperatingPointResult::Kind::Done);
  ASSERT_EQ(triode::fixed_component_analysis(d), triode::DynamicEnd::Done);
  expect_figure(d.QLO.dvalue(), q_after, "output Q found");
}

// --- wideband -------------------------------------------------------------------

// "Example: 10–20 MHz, 50 → 12.5 Ω, resistive, order 4: MAX LOSS 0.05 dB,
// VSWR 1.25; CP 224 pF, LS 250 nH, LP 316 nH, CS 906 pF."
TEST(DocumentedFigures, WidebandExample) {
  using namespace wideband;
  const std::string text = one_line(read_document("README.md"));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      text, m,
      std::regex(R"(Example: ([0-9.]+)–([0-9.]+) MHz, ([0-9.]+) → ([0-9.]+) Ω, resistive, order ([0-9]+): )"
                 R"(MAX LOSS ([0-9.]+) dB, VSWR ([0-9.]+); ((?:\w+ [0-9.]+ (?:pF|nH), )*\w+ [0-9.]+ (?:pF|nH))\.)")))
      << "the wideband example is not where it was in README.md";
  const std::string components = m[8];

  // The entries as the entry screens form them.
  Design s;
  const Band b = band_quantities(std::stod(m[1]), std::stod(m[2]));
  s.BW = b.BW;
  s.FO = b.FO;
  s.Q0 = b.Q0;
  s.RH = std::stod(m[3]);
  s.RL = std::stod(m[4]);
  s.ratio = s.RH / s.RL;
  s.QL = load_Q(s.X, s.letter, s.load_type, b.FOk, s.RH, s.RL);
  s.n = order_from_typed(std::stod(m[5])) / 2;
  s.qL = s.QL / s.Q0;

  SearchResult r = search_source_decrement(s);
  ASSERT_TRUE(r.converged);
  const Ripple f = ripple_figures(r.net.x, r.net.y, s.n, r.achieved);
  expect_figure(f.max_loss_dB.dvalue(), m[6], "MAX LOSS [dB]");
  expect_figure(f.max_vswr.dvalue(), m[7], "MAX LOSS VSWR");

  transformer_steps(s.n, r.net);
  std::vector<ComponentRow> shown;
  for (const ComponentRow& row : component_table(r.net, s)) {
    if (row.unit != " OHM") shown.push_back(row);  // the ports RH and RL
  }
  const std::regex component(R"(^(\w+) ([0-9.]+) (pF|nH)(, |$))");
  std::size_t i = 0;
  for (std::string rest = components; !rest.empty(); rest = m.suffix(), ++i) {
    if (!std::regex_search(rest, m, component)) {
      ADD_FAILURE() << "components not understood: '" << rest << "'";
      break;
    }
    ASSERT_LT(i, shown.size()) << "more components documented than the design has";
    const std::string unit = m[3] == "pF" ? "  PF" : "  NH";
    EXPECT_EQ(shown[i].label, std::string(m[1]) + " =") << m[0];
    EXPECT_EQ(shown[i].unit, unit) << m[0];
    expect_figure(shown[i].value.dvalue(), m[2], m[0]);
  }
  EXPECT_EQ(i, shown.size()) << "the design has components the example leaves out";
}

// --- atten ----------------------------------------------------------------------

// "Example: 10 dB between 50 Ω ports gives a T of 26.0/26.0/35.1 Ω and a PI of
// 96.2/96.2/71.2 Ω."
TEST(DocumentedFigures, AttenuatorExample) {
  const std::string text = one_line(read_document("README.md"));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      text, m,
      std::regex(R"(Example: ([0-9.]+) dB between ([0-9.]+) Ω ports gives a T of ([0-9.]+)/([0-9.]+)/([0-9.]+) Ω )"
                 R"(and a PI of ([0-9.]+)/([0-9.]+)/([0-9.]+) Ω)")))
      << "the attenuator example is not where it was in README.md";
  const double z = std::stod(m[2]);
  // Enter at the power entry gives 1 W.
  const atten::AttenuatorDesign d = atten::design_attenuators(std::stod(m[1]), 1, z, z);
  ASSERT_FALSE(d.refused);
  expect_figure(d.T.R1.dvalue(), m[3], "T R1 (input arm)");
  expect_figure(d.T.R2.dvalue(), m[4], "T R2 (output arm)");
  expect_figure(d.T.R3.dvalue(), m[5], "T R3 (shunt)");
  expect_figure(d.PI.R1.dvalue(), m[6], "PI R1 (input shunt)");
  expect_figure(d.PI.R2.dvalue(), m[7], "PI R2 (output shunt)");
  expect_figure(d.PI.R3.dvalue(), m[8], "PI R3 (series arm)");
}

}  // namespace
