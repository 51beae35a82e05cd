// SPDX-License-Identifier: MIT
// rfdesk's figures as data a script computes with: whole values beside the
// table's digits, one spelling of each unit, parts that say what they are,
// refusals as JSON, and a CSV row that keeps the design when it is swept.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "run_rfdesk.h"

namespace rfdesk {
namespace {

using nlohmann::json;
using testing::csv_row;
using testing::rfdesk;

// A bad exit status is recorded but does not stop the helper, since gtest's ASSERT macros need a
// function returning void. Output that is not JSON then makes json::parse throw, which ends the
// test as a failure.
json json_of(std::vector<std::string> args) {
  args.insert(args.end(), {"--format", "json"});
  const auto r = rfdesk(args);
  EXPECT_EQ(r.status, 0) << r.err;
  return json::parse(r.out);
}

// The order's value must stay the last element: RoundedOrderIsAWarning replaces it through back().
const std::vector<std::string> kWideband = {"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5",
                                            "--order", "4"};

// The first list is taken by value, so appending to kWideband leaves the shared constant as it
// was.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Takes the tube's file name without its extension and puts the design's own options after the
// fixed ones.
std::vector<std::string> triode(const std::string& tube, const std::vector<std::string>& design) {
  return with({"triode", "--tube", testing::examples() + "/" + tube + ".TUB", "--mode", "z", "--class", "ab2",
               "--tubes", "1"},
              design);
}

// Compares three forms of one number: the full JSON value, the "shown" text with the table's
// digits, and the CSV field. Both ends of the range are used because there the table's fixed
// picture loses the most.
TEST(Figures, WholeValuesBesideTheShownDigits) {
  // At 0.01 dB the PI's series arm is 0.058 ohm; the screen's picture shows 0.1.
  const json small = json_of({"atten", "--db", "0.01"});
  // The series arm is 50 (N - 1/N) / 2 with N = 10^(dB/20). At 0.01 dB N is 1.00115 and the arm
  // 0.0576 ohm; at 100 dB N is 1e5 and the arm 2.5 megohm.
  EXPECT_NEAR(small["pi"][2]["ohm"].get<double>(), 0.05757, 1e-4);
  EXPECT_EQ(small["pi"][2]["shown"]["ohm"], "0.1");
  EXPECT_DOUBLE_EQ(small["attenuation_db"].get<double>(), 0.01);
  // An overflowing picture is the table's text; JSON and CSV carry the number.
  const json big = json_of({"atten", "--db", "100"});
  ASSERT_TRUE(big["pi"][2]["ohm"].is_number()) << big["pi"][2];
  EXPECT_NEAR(big["pi"][2]["ohm"].get<double>(), 2.5e6, 1);
  EXPECT_EQ(big["pi"][2]["shown"]["ohm"], "%2500000.0");
  const auto big_csv = csv_row(rfdesk({"atten", "--db", "100", "--format", "csv"}).out);
  // CSV keys count the arms from 1, so pi.3 is the JSON's pi[2].
  EXPECT_EQ(big_csv.at("pi.3.ohm"), "2500000");
  // A float's shortest digits, not the tail of its conversion to double.
  const auto small_csv = csv_row(rfdesk({"atten", "--db", "0.01", "--format", "csv"}).out);
  // Compared as text on purpose: 0.01 held as a float and widened to double would print as
  // 0.0099999998, which a numeric check with a tolerance would let through.
  EXPECT_EQ(small_csv.at("attenuation_db"), "0.01");
  // Exact equality: the digits written must read back to the very same float.
  EXPECT_EQ(std::stof(small_csv.at("pi.3.ohm")), small["pi"][2]["ohm"].get<float>());
}

TEST(Figures, TriodeNetworkValuesInOneUnitPerKey) {
  // The cathode RFC: 1.325 mH on the 811A's page at 1.8 MHz, uH on the
  // 3-500Z's; the key carries uH either way.
  const json a = json_of(triode("811A", {"--vdc", "1500", "--vmin", "200", "--po", "110", "--fo", "1.8"}));
  EXPECT_EQ(a["units"]["in_rfc"], "uH");
  EXPECT_EQ(a["shown"]["in_rfc"], "1.325 mH");
  // 1.325 mH is 1325 uH, and the text's last digit is worth 1 uH, so half of that is the
  // tolerance.
  EXPECT_NEAR(a["in_rfc"].get<double>(), 1325, 0.5);
  const json b = json_of(triode("3-500Z", {"--vdc", "3000", "--vmin", "250", "--po", "800", "--fo", "14.2"}));
  EXPECT_EQ(b["units"]["in_rfc"], "uH");
  EXPECT_LT(b["in_rfc"].get<double>(), 1000);
  for (const char* key : {"in_l1", "in_l2", "out_l1", "out_l2"}) EXPECT_EQ(b["units"][key], "uH") << key;
  for (const char* key : {"in_c1", "out_c2a", "out_c2b"}) EXPECT_EQ(b["units"][key], "pF") << key;
  EXPECT_EQ(b["units"]["in_fo"], "MHz");
  EXPECT_EQ(b["units"]["in_rs"], "ohm");
  // The input impedance as a number pair, agreeing with "R -J X".
  const std::string zin = b["in_zin"];
  // stod reads the leading resistance and stops at the first character that is not part of the
  // number. The reactance is read after the J, so its sign is lost and is checked apart, by
  // looking for "-J".
  const double re = b["in_zin_ohm"]["re"], im = b["in_zin_ohm"]["im"];
  EXPECT_NEAR(re, std::stod(zin), 0.05) << zin;
  EXPECT_NEAR(std::fabs(im), std::stod(zin.substr(zin.find('J') + 1)), 0.05) << zin;
  EXPECT_EQ(im < 0, zin.find("-J") != std::string::npos) << zin;
  // Every part of both networks says what it is and where it sits.
  ASSERT_GE(b["components"].size(), 8u);
  for (const auto& part : b["components"]) {
    EXPECT_TRUE(part["kind"] == "inductor" || part["kind"] == "capacitor") << part;
    EXPECT_TRUE(part["place"] == "series" || part["place"] == "shunt") << part;
    EXPECT_TRUE(part["value"].is_number()) << part;
  }
}

TEST(Figures, PartsSayTheirKindAndPlace) {
  const json w = json_of(kWideband);
  struct Want {
    const char* label;
    const char* kind;
    const char* place;
  };
  // The parts are expected in circuit order from source to load, with the two terminations listed
  // as components too.
  const Want want[] = {{"RH", "termination", "source"}, {"CP", "capacitor", "shunt"}, {"LS", "inductor", "series"},
                       {"LP", "inductor", "shunt"},     {"CS", "capacitor", "series"}, {"RL", "termination", "load"}};
  // Must stop the test on a mismatch, as the loop below indexes both lists by the same i.
  ASSERT_EQ(w["components"].size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(w["components"][i]["label"], want[i].label);
    EXPECT_EQ(w["components"][i]["kind"], want[i].kind) << want[i].label;
    EXPECT_EQ(w["components"][i]["place"], want[i].place) << want[i].label;
  }
  const json a = json_of({"atten", "--db", "10"});
  // The two like arms come first and the odd one last, so index 2 is the shunt arm of the T and
  // the series arm of the PI; the index is not the position along the line.
  const char* t[] = {"series", "series", "shunt"};
  const char* pi[] = {"shunt", "shunt", "series"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(a["t"][i]["place"], t[i]);
    EXPECT_EQ(a["pi"][i]["place"], pi[i]);
    EXPECT_EQ(a["pi"][i]["kind"], "resistor");
  }
  const json m = json_of({"match", "--fo", "14.2", "--source", "50", "--load", "12.5-j30"});
  EXPECT_DOUBLE_EQ(m["load_ohm"]["re"].get<double>(), 12.5);
  EXPECT_DOUBLE_EQ(m["load_ohm"]["im"].get<double>(), -30);
  // The matched input must come back as the source's 50 ohm.
  EXPECT_DOUBLE_EQ(m["input_ohm"]["re"].get<double>(), 50);
  for (const auto& part : m["components"]) EXPECT_TRUE(part["kind"] == "inductor" || part["kind"] == "capacitor");
}

TEST(Figures, OneSpellingOfUnitsAndLeadingZeros) {
  const auto table = rfdesk(kWideband);
  EXPECT_NE(table.out.find("SOURCE Q       0.993"), std::string::npos) << table.out;
  // A blank followed by a point would be a number printed without its leading zero, such as .993.
  EXPECT_EQ(table.out.find(" .9"), std::string::npos) << table.out;
  // The search is case sensitive, so pF, nH and MHz pass and only the capital spellings fail.
  for (const char* screen : {" PF", " NH", " OHM", "MHZ"}) EXPECT_EQ(table.out.find(screen), std::string::npos) << screen;
  const json w = json_of(kWideband);
  EXPECT_EQ(w["components"][1]["unit"], "pF");
  EXPECT_EQ(w["components"][2]["unit"], "nH");
  EXPECT_EQ(w["components"][0]["unit"], "ohm");
  EXPECT_EQ(w["units"]["fo"], "MHz");
  // The CSV carries more digits than the table, so only the first five characters are compared.
  EXPECT_EQ(csv_row(rfdesk(with(kWideband, {"--format", "csv"})).out).at("source_q").substr(0, 5), "0.993");
  const auto t = rfdesk(triode("3-500Z", {"--vdc", "3000", "--vmin", "250", "--po", "800", "--fo", "14.2"}));
  for (const char* screen : {" UH", " PF", " OHMS", " MHZ", " Mhz"}) {
    const std::string body = t.out.substr(t.out.find('\n'));  // the heading is the page's own text
    EXPECT_EQ(body.find(screen), std::string::npos) << screen << "\n" << t.out;
  }
}

TEST(Figures, RoundedOrderIsAWarning) {
  std::vector<std::string> five = kWideband;
  // Replaces the trailing "4" of the copy with an odd order, which the command rounds down instead
  // of refusing.
  five.back() = "5";
  const auto r = rfdesk(five);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("WARNING  --order 5 was rounded to 4"), std::string::npos) << r.out;
  const json j = json_of(five);
  ASSERT_EQ(j["warning_list"].size(), 1u);
  EXPECT_EQ(j["warning_list"][0]["about"], "order");
  EXPECT_EQ(j["order"], 4);
  // The even order gives an empty list, so the warning comes from the rounding and not from each
  // run.
  EXPECT_TRUE(json_of(kWideband)["warning_list"].empty());
}

TEST(Figures, ARefusalIsAnErrorObjectWithJson) {
  struct Case {
    std::vector<std::string> args;
    int number;
  };
  // Equal terminations for the wideband network, a pad below the least loss its resistances allow,
  // and a load of negative resistance. Between 300 and 50 ohm a resistive pad needs (sqrt(6) +
  // sqrt(5))^2 = 21.95, or 13.4 dB, so 3 dB cannot be had.
  const Case cases[] = {{{"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "50", "--order", "4"}, 0},
                        {{"atten", "--db", "3", "--zi", "300", "--zo", "50"}, 0},
                        {{"match", "--fo", "14", "--source", "50", "--load", "-5"}, 0}};
  for (const Case& c : cases) {
    const auto r = rfdesk(with(c.args, {"--format", "json"}));
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_FALSE(r.err.empty()) << c.args[0];
    const json j = json::parse(r.out);
    EXPECT_EQ(j["error"]["number"], c.number) << r.out;
    // Standard error holds a prefix, then ": ", then the message and a newline. The JSON text is
    // the message alone, so the newline is added before comparing.
    EXPECT_EQ(j["error"]["text"].get<std::string>() + "\n", r.err.substr(r.err.find(": ") + 2)) << r.out;
    // Table and CSV leave standard output to the figures.
    EXPECT_EQ(rfdesk(c.args).out, "") << c.args[0];
  }
}

TEST(Figures, CsvWithASweepKeepsTheDesignsRow) {
  const auto dir = testing::scratch("figures_sweep");
  const std::string rows = (dir / "rows.csv").string();
  // The sweep's rows and the design's row cannot share one CSV on standard output. This is a usage
  // error with status 2, unlike the status 1 of a design that is refused, and the message must
  // name the option that helps.
  const auto refused = rfdesk(with(kWideband, {"--sweep", "5:90:3", "--format", "csv"}));
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("--sweep-csv"), std::string::npos) << refused.err;

  const std::vector<std::string> tube = triode("3-500Z", {"--vdc", "3000", "--vmin", "250", "--po", "800", "--fo", "14.2"});
  const auto r = rfdesk(with(tube, {"--sweep", "7:28:5", "--sweep-csv", rows, "--format", "csv"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto row = csv_row(r.out);
  for (const char* key : {"efficiency", "plate_diss", "out_l1", "output_loss_2fo_db", "output_loss_3fo_db",
                          "output_stress.1.volts_peak", "output_stress.1.amps_peak", "sweep_csv"})
    EXPECT_TRUE(row.count(key)) << key << "\n" << r.out;
  // Asking for a second row gives an empty map, which shows that the sweep's rows went only to the
  // file.
  EXPECT_EQ(csv_row(r.out, 2).size(), 0u) << "one row only";
  std::ifstream in(rows);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 11u);  // the header, five rows for each network
  EXPECT_TRUE(lines[0].starts_with("network,f_mhz,insertion_loss_db"));
  std::filesystem::remove_all(dir);
}

TEST(Figures, SweepFrequenciesTellTheRowsApart) {
  const auto dir = testing::scratch("figures_f");
  const std::string rows = (dir / "f.csv").string();
  // Five points over 0.004 MHz are 0.001 MHz apart, so telling 1000.001 from 1000.002 takes seven
  // significant digits.
  const auto r = rfdesk(with(kWideband, {"--sweep", "1000:1000.004:5", "--sweep-csv", rows}));
  ASSERT_EQ(r.status, 0) << r.err;
  // A set, so two rows that print the same frequency collapse into one and the count falls below
  // five.
  std::set<std::string> shown;
  std::istringstream table(r.out.substr(r.out.find("SWEEP")));
  std::string line;
  // Steps over the heading and the line under it; the loop then takes rows for as long as they
  // name the wideband ladder.
  std::getline(table, line);
  std::getline(table, line);
  while (std::getline(table, line) && line.find("wideband ladder") != std::string::npos) {
    // The 6 is the length of "ladder", so the next word is the frequency.
    std::istringstream words(line.substr(line.find("ladder") + 6));
    std::string f;
    words >> f;
    shown.insert(f);
  }
  EXPECT_EQ(shown.size(), 5u) << r.out;
  const auto csv = testing::rfdesk_sweep(with(kWideband, {"--sweep", "1000:1000.004:5"}));
  std::istringstream in(csv.out);
  // Drops the header. In the rows below the frequency is the second field, and stod stops at the
  // comma that follows it.
  std::getline(in, line);
  std::vector<double> f;
  while (std::getline(in, line)) f.push_back(std::stod(line.substr(line.find(',') + 1)));
  ASSERT_EQ(f.size(), 5u);
  for (std::size_t i = 0; i < f.size(); ++i) EXPECT_NEAR(f[i], 1000 + 0.001 * static_cast<double>(i), 1e-9);
  const json j = json_of(with(kWideband, {"--sweep", "1000:1000.004:5"}));
  EXPECT_NEAR(j["sweep"][4]["f_mhz"].get<double>(), 1000.004, 1e-9);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rfdesk
