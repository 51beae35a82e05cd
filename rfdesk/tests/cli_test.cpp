// SPDX-License-Identifier: MIT
// The command line: exit statuses, formats, the device file's Touchstone and
// the batch runner.
#include <gtest/gtest.h>

#include <fstream>

#include "rfdesk/exporters.h"
#include "run_rfdesk.h"

namespace rfdesk {
namespace {

using testing::csv_row;
using testing::rfdesk;

TEST(ExitStatus, ZeroOneOrTwo) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;  // part of the error text
  };
  const Case cases[] = {
      {{"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "4"}, 0, ""},
      {{"wideband", "--help"}, 0, ""},
      {{"--help"}, 0, ""},
      {{"--version"}, 0, ""},
      // Refused designs: the program's own message, or its error number and text.
      {{"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "50", "--order", "4"}, 1,
       "RL/RS RATIO OR RIPPLE IS TOO SMALL FOR AVAILABLE PRECISION"},
      {{"wideband", "--f1", "10", "--f2", "10", "--rh", "50", "--rl", "12.5", "--order", "4"}, 1,
       "error 11: Division by Zero"},
      {{"wideband", "--f1", "-10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "4"}, 1,
       "error 5: Illegal Function Call"},
      {{"atten", "--db", "3", "--zi", "300", "--zo", "50"}, 1, "Lowest Allowable Attenuation =   13.42 dB"},
      {{"atten", "--db", "10", "--zi", "50", "--zo", "75"}, 1, "error 5"},
      {{"atten", "--pin", "0", "--pout", "1"}, 1, "error 5"},
      {{"y2s", "0", "0", "0.02", "0", "0.02", "0", "0", "0"}, 1, "error 11: Division by Zero"},  // |delta| = 0
      // A file that cannot be read: its own status, the same text.
      {{"touchstone", "/nonexistent/X.DAT"}, 3, "error 76"},
      // Bad usage.
      {{}, 2, "a subcommand is required"},
      // An unknown word or option is named, not taken for a missing subcommand.
      {{"frobnicate"}, 2, "not expected: frobnicate"},
      {{"--bogus"}, 2, "not expected: --bogus"},
      {{"extra", "--db", "10"}, 2, "extra"},
      {{"wideband", "--f1", "10"}, 2, "--f2"},
      {{"wideband", "--f1", "0", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "4"}, 2, "--f1 must not be 0"},
      {{"wideband", "--f1", "ten", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "4"}, 2, ""},
      {{"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "4", "--load", "series-r:5"},
       2, "--load"},
      {{"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "4", "--sweep", "1:2"}, 2,
       "--sweep"},
      {{"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "4", "--format", "xml"}, 2, ""},
      {{"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "4", "--e-series", "E6"}, 2,
       ""},
      {{"atten"}, 2, "--db"},
      {{"atten", "--db", "10", "--pin", "2", "--pout", "1"}, 2, ""},
      {{"y2s", "1", "2", "3"}, 2, ""},
  };
  for (const Case& c : cases) {
    const auto r = rfdesk(c.args);
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(r.status, c.status) << shown << "\n" << r.out << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n" << r.err;
    if (c.status == 0) {
      EXPECT_NE(r.out, "") << shown;
    }
  }
}

TEST(Touchstone, DeviceFileWithThePhysicalSign) {
  // A file from Y-parameter entry: S21 and S12 carry the -2 factor's sign.
  const auto dir = testing::scratch("touchstone");
  const std::string path = std::string(RFDESK_SOURCE_TESTS) + "/data/YENTRY.DAT";
  const auto r = rfdesk({"touchstone", path});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("# MHZ S MA R 50\n"), std::string::npos) << r.out;
  // S11 as stored; S21 -4.44445 at 0 becomes 4.44445 at 180; S12 -.01234 at
  // 95.3 becomes .01234 at -84.7; S22's angle stays as stored.
  EXPECT_NE(r.out.find("\n144 .33333 0 4.44445 180 .01234 -84.7 .33333 -200.5\n"), std::string::npos) << r.out;

  const std::string out = (dir / "amp.s2p").string();
  ASSERT_EQ(rfdesk({"touchstone", path, "-o", out}).status, 0);
  std::ifstream f(out);
  const std::string written((std::istreambuf_iterator<char>(f)), {});
  EXPECT_EQ(written, r.out);

  // A file of typed S-parameters is passed through unchanged.
  const auto bfr = rfdesk({"touchstone", testing::examples() + "/DATA/BFR91.DAT"});
  EXPECT_NE(bfr.out.find("\n500 .28 -120 8.5 95 .06 60 .45 -30\n"), std::string::npos) << bfr.out;
  std::filesystem::remove_all(dir);
}

TEST(Touchstone, PhysicalSignTurnsNegativeMagnitudesOnly) {
  struct Case {
    float m, a, want_m, want_a;
  };
  const Case cases[] = {{-2, 0, 2, 180},    {-2, 10, 2, -170},  {-2, -10, 2, 170},  {-2, 180, 2, 0},
                        {-2, 360, 2, 180},  {-2, -190, 2, -10}, {2, 400, 2, 400},   {0, 5, 0, 5}};
  for (const Case& c : cases) {
    const Polar p = physical_sign(c.m, c.a);
    EXPECT_FLOAT_EQ(p.magnitude, c.want_m) << c.m << " " << c.a;
    EXPECT_NEAR(p.degrees, c.want_a, 1e-4) << c.m << " " << c.a;
  }
}

TEST(Batch, OneResultRowPerInputRowAndErrorsInTheirColumn) {
  const auto dir = testing::scratch("batch");
  const std::string csv = (dir / "designs.csv").string();
  std::ofstream(csv) << "command,f1,f2,rh,rl,order,load,db,zi,zo\n"
                        "wideband,10,20,50,12.5,4,,,,\n"
                        "wideband,10,20,50,12.5,4,series-l:120,,,\n"
                        "wideband,10,20,50,50,4,,,,\n"          // refused: precision
                        "wideband,10,20,50,12.5,4,bad,,,\n"     // bad usage in a row
                        "atten,,,,,,,10,,\n"
                        "atten,,,,,,,3,300,50\n"                // refused: ratio
                        "\"wideband\",\"10\",20,50,12.5,8,,,,\n"
                        "frob,,,,,,,,,\n";
  const auto r = rfdesk({"batch", csv});
  EXPECT_EQ(r.status, 1) << r.err;
  std::istringstream lines(r.out);
  std::vector<std::string> all;
  for (std::string l; std::getline(lines, l);) all.push_back(l);
  ASSERT_EQ(all.size(), 9u) << r.out;
  const auto row = [&](int k) { return csv_row(r.out, k); };
  // Rows carry the figures whole, as CSV does: 35.1 ohm on the screen is 35.136417.
  // The program rounds the loss up and cuts the VSWR to the digits it shows.
  EXPECT_NEAR(std::stod(row(1).at("max_loss_db")), 0.0526463, 1e-7);
  EXPECT_EQ(row(1).at("error"), "");
  EXPECT_NEAR(std::stod(row(2).at("min_vswr")), 1.14655, 1e-5);
  EXPECT_EQ(row(3).at("max_loss_db"), "");
  EXPECT_NE(row(3).at("error").find("RL/RS RATIO"), std::string::npos);
  EXPECT_NE(row(4).at("error").find("--load"), std::string::npos);
  EXPECT_EQ(row(5).at("t.3.ohm"), "35.136417");
  EXPECT_EQ(row(5).at("zi_out"), "50");  // the result's zi beside the typed (empty) one
  EXPECT_NE(row(6).at("error").find("ZI/ZO Ratio too High!"), std::string::npos);
  EXPECT_NEAR(std::stod(row(7).at("max_vswr")), 1.00534, 1e-5);
  EXPECT_NE(row(8).at("error").find("unknown command"), std::string::npos);

  // The same figures as the single command.
  const auto single = csv_row(rfdesk({"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order",
                                      "4", "--load", "series-l:120", "--format", "csv"})
                                  .out);
  for (const auto& [k, v] : single) EXPECT_EQ(row(2).at(k == "load" ? "load_out" : k), v) << k;

  // Without a command column, --command names it; the option names may carry
  // their dashes.
  const std::string plain = (dir / "plain.csv").string();
  std::ofstream(plain) << "--f1,--f2,--rh,--rl,--order\r\n10,20,50,12.5,4\r\n";
  const auto p = rfdesk({"batch", "--command", "wideband", plain});
  EXPECT_EQ(p.status, 0) << p.err << p.out;
  EXPECT_EQ(csv_row(p.out).at("source_q"), "0.993189");
  EXPECT_EQ(rfdesk({"batch", plain}).status, 2);
  // A file that cannot be read, like every other.
  EXPECT_EQ(rfdesk({"batch", (dir / "missing.csv").string()}).status, 3);
  std::filesystem::remove_all(dir);
}

TEST(Formats, JsonKeysOfWideband) {
  const auto r = rfdesk({"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "4",
                         "--format", "json"});
  ASSERT_EQ(r.status, 0);
  // The figures whole, before the program rounds them: sqrt(10 * 20) as a
  // single, the loss and VSWR of the achieved ripple.
  for (const char* k : {"\"fo\": 14.142136", "\"q0\": 1.4142135", "\"source_q\": 0.993189", "\"load_q\": 0.993189",
                        "\"transformation\": 4.0", "\"max_loss_db\": 0.05264627", "\"min_loss_db\": 0",
                        "\"max_vswr\": 1.246606", "\"min_vswr\": 1", "\"components\": [", "\"label\": \"CP\"",
                        "\"value\": 223.546", "\"unit\": \"pF\""})
    EXPECT_NE(r.out.find(k), std::string::npos) << k << "\n" << r.out;
}

}  // namespace
}  // namespace rfdesk

namespace rfdesk {
namespace {

TEST(ESeriesCommand, RoundedValuesAndTheirFigures) {
  struct Case {
    const char* series;
    std::vector<std::string> rounded;  // the ladder's values rounded, in table order
  };
  const Case cases[] = {{"E12", {"220", "270", "330", "1000"}},
                        {"E24", {"220", "240", "330", "910"}},
                        {"E96", {"226", "249", "316", "909"}}};
  for (const Case& c : cases) {
    const auto r = rfdesk({"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "4",
                           "--e-series", c.series, "--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto row = csv_row(r.out);
    for (std::size_t i = 0; i < c.rounded.size(); ++i)
      EXPECT_EQ(row.at("e_series." + std::to_string(i + 1) + ".rounded"), c.rounded[i]) << c.series << " " << i;
    // The designed network's own figures are the result screen's.
    EXPECT_NEAR(std::stod(row.at("e_series_figures.1.designed")), std::stod(row.at("max_loss_db")), 1e-4);
  }
}

TEST(ESeriesCommand, E12RoundingVisiblyWorsensTheRipple) {
  // The order-4 ladder's equal ripple of 0.053 dB becomes three times as deep
  // with E12 parts, and the match at the band edge goes from 1.25 to 1.47.
  const auto r = rfdesk({"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "4",
                         "--e-series", "E12", "--format", "csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto row = csv_row(r.out);
  const double designed = std::stod(row.at("e_series_figures.1.designed")) - std::stod(row.at("e_series_figures.2.designed"));
  const double rounded = std::stod(row.at("e_series_figures.1.rounded")) - std::stod(row.at("e_series_figures.2.rounded"));
  EXPECT_NEAR(designed, 0.0527, 1e-3);
  EXPECT_GT(rounded, 2.5 * designed);
  EXPECT_GT(std::stod(row.at("e_series_figures.3.rounded")), 1.4);
  // E96 parts stay close to the design.
  const auto fine = csv_row(rfdesk({"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order",
                                    "4", "--e-series", "E96", "--format", "csv"})
                                .out);
  EXPECT_LT(std::stod(fine.at("e_series_figures.1.rounded")), 0.07);
}

TEST(Plot, WritesPngAndSvgAndRefusesOtherNames) {
  const auto dir = testing::scratch("plot");
  const std::vector<std::string> design = {"wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5",
                                           "--order", "4", "--sweep", "5:40:71"};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> a = design;
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  };
  const std::string png = (dir / "ladder.png").string(), svg = (dir / "ladder.svg").string();
  ASSERT_EQ(rfdesk(with({"--plot", png})).status, 0);
  ASSERT_EQ(rfdesk(with({"--plot", svg})).status, 0);
  std::ifstream p(png, std::ios::binary);
  std::string head(8, '\0');
  p.read(head.data(), 8);
  EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
  EXPECT_GT(std::filesystem::file_size(png), 2000u);
  std::ifstream s(svg);
  const std::string text((std::istreambuf_iterator<char>(s)), {});
  EXPECT_NE(text.find("<svg"), std::string::npos);
  EXPECT_NE(text.find("polyline"), std::string::npos);
  EXPECT_EQ(rfdesk(with({"--plot", (dir / "ladder.gif").string()})).status, 2);
  EXPECT_FALSE(std::filesystem::exists(dir / "ladder.png.tmp"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rfdesk

namespace rfdesk {
namespace {

TEST(Batch, MixedCommandsWithPositionalValuesAndTriodeRows) {
  const auto dir = testing::scratch("batch_mixed");
  const std::string csv = (dir / "mixed.csv").string();
  const std::string tube = testing::examples() + "/3-500Z.TUB";
  std::ofstream(csv) << "command,values,tube,mode,vdc,vmin,po,class,tubes,fo\n"
                        "y2s,0.01 0 0.1 0 0 0 0.01 0,,,,,,,,\n"
                        "triode,,"
                     << tube << ",z,3000,250,800,ab2,1,14.2\n"
                     << "triode,," << tube << ",z,3000,250,8000,ab2,1,14.2\n";
  const auto r = rfdesk({"batch", csv});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(csv_row(r.out, 1).at("s21_mag"), "-4.44445");
  EXPECT_EQ(csv_row(r.out, 1).at("error"), "");
  // The same figures as the single command gives.
  const auto single = csv_row(rfdesk({"triode", "--tube", tube, "--mode", "z", "--vdc", "3000", "--vmin", "250", "--po",
                                      "800", "--class", "ab2", "--tubes", "1", "--fo", "14.2", "--format", "csv"})
                                  .out);
  for (const char* k : {"rl_for_matching", "out_ql", "in_l2", "out_c1", "power_gain"})
    EXPECT_EQ(csv_row(r.out, 2).at(k), single.at(k)) << k;
  EXPECT_EQ(csv_row(r.out, 3).at("error"), "PO TOO HIGH - ENTER LOWER POUT");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rfdesk
