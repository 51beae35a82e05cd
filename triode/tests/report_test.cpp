// SPDX-License-Identifier: MIT
// The printed report: one design as a whole, the PI input variant, the unit
// switch points, and printing from the network page.
#include "triode/report.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ui_test_support.h"

namespace {

using namespace triode_test;

struct Report {
  rf::HeadlessBackend b;
  rf::Console con{b};
  triode::Design d;
  triode::TubeData tube;
  Report() {
    tube.tube_name = "3-500Z";
    tube.rating = "CCS";
    tube.pd_max = 500;
    tube.pg_max = 20;
    tube.vdc_max = 4000;
    d.topology = triode::InputTopology::T;
    d.NT = 2;
    d.class_code = triode::OperatingClass::AB2;
    d.FO = 14.2;
    d.VDC = 3000;
    d.VBmax = 3000;
    d.VSW = 2750;
    d.VBmin = 250;
    d.IPK = 1.25;
    d.IBdc = 0.4;
    d.IG = 0.0625;
    d.IKPK = 1.5;
    d.RLD = 2200;
    d.RL = 2300.25;
    d.PD = 400;
    d.PG = 10;
    d.VBIAS = 5;
    d.THETA = rf::Num(165) / triode::kDegreesPerRadian;
    d.VGK = 120;
    d.ZIN = 110;
    d.PIN = 45;
    d.PO = 800;
    d.PL = 830;
    d.PDC = 1200;
    d.EFF = 0.6666667;
    d.GAIN = 12.6;
    d.CKGT = 33.4;
    d.CPGT = 9.8;
    d.RS = 50;
    d.L2T = 3.5;
    d.C1T = 250;
    d.L1T = 1500;  // printed in uH: the input lines switch at 100000 uH
    d.XPB = 40;
    d.C1PI = 120;
    d.L1PI = -3.25;
    d.C2PI = 150000;
    d.RFCV = -2.5;
    d.XRFC = -100;
    d.RSER = 88.7;
    d.XSER = -14.2;
    d.QLI = 5;
    d.RFCO = -23.006;
    d.XRFCO = -2000;
    d.XC1 = 300;
    d.C1O = 36.267;
    d.L1O = 4.223;
    d.C2A = 114.348;
    d.C2B = 74.994;
    d.RX = 402.5;
    d.L2O = 1.509;
    d.RLOAD = 50;
    d.QLO = 12;
  }
  std::vector<std::string> print() {
    triode::print_report(con, d, tube);
    return b.printed_lines();
  }
};

// Every line ends CR LF, the closing form feed's line too.
std::string job_of(const std::vector<std::string>& lines) {
  std::string job;
  for (const std::string& l : lines) job += l + "\r\n";
  return job + "\f\r\n";
}

const std::vector<std::string> kHeadAndOperatingPoint = {
    "         " + std::string(triode::kCreditLine),
    "           Kevox  Version 2.0",
    "               For Grounded Grid Operation",
    "",
    "          (2) AB2 Biased 3-500Z @   14.2 Mhz",
    "          Rated for CCS ",
    "",
    "          DC Plate Volts     =  3000.0   Volts     4000 Volts Max",
    "          Max Plate Voltage  =  3000.0   Volts",
    "          Peak Plate Swing   =  2750.0   Volts",
    "          Min Plate Voltage  =   250.0   Volts",
    "          Plate Current Peak =     1.250 Amps",
    "          Plate Current DC   =     0.400 Amps",
    "          Grid Current  DC   =     0.063 Amps",
    "          Cath Current Peak  =     1.500 Amps",
    "          Design Plate RL    =  2200.0   Ohms",
    "          RL for Matching    =  2300.3   Ohms",
    "          Plate Dissipation  =   400.0   Watts     1000 Watts Max",
    "          Grid Dissipation   =    10.0   Watts       40 Watts Max",
    "          Cathode Bias       =     5.0   Volts",
    "          Conduction Angle   =   165.0   Degrees",
    "          Peak Grid Voltage  =   120.0   Volts",
    "          Zin @ Cathode      =   110.0   Ohms",
    "          Pin Drive  (PEP)   =    45.0   Watts",
    "          Po @ Plate (PEP)   =   800.0   Watts",
    "          Po to Load (PEP)   =   830.0   Watts",
    "          DC Power Input     =  1200.0   Watts",
    "          Efficiency         =    66.7   %",
    "          Power Gain         =    12.6   dB",
    "          Cath  to Grid Cap  =    33.40  PF",
    "          Plate to Grid Cap  =     9.80  PF",
    "",
};

const std::vector<std::string> kOutput = {
    "",
    "              PI MATCH OUTPUT",
    "",
    "          RP  =  2300.3   OHMS ",
    "          RFC =    23.006 UH ",
    "          C1  =    36.267 PF ",
    "          L1  =     4.223 UH ",
    "    C2A + C2B =   189.342 PF ",
    "          RX  =   402.5   OHMS ",
    "          L2  =     1.509 UH ",
    "          RL  =    50.0   OHMS ",
    "          QL  =    12.0",
};

std::vector<std::string> whole(const std::vector<std::string>& input) {
  std::vector<std::string> all = kHeadAndOperatingPoint;
  all.insert(all.end(), input.begin(), input.end());
  all.insert(all.end(), kOutput.begin(), kOutput.end());
  return all;
}

TEST(TriodeReport, WholeReportWithTheTInput) {
  Report r;
  triode::print_report(r.con, r.d, r.tube);
  ASSERT_EQ(r.b.printed_jobs.size(), 1u);
  EXPECT_EQ(r.b.printed_jobs[0], job_of(whole({
                                     "             T MATCH INPUT",
                                     "",
                                     "          RS  =    50.0   OHMS ",
                                     "          L2  =     3.500 UH ",
                                     "          C1  =   250.000 PF ",
                                     "          L1  =  1500.000 UH ",
                                     "          RFC =     2.500 UH ",
                                     "          Zin =    88.7 -J 14.2 \xEA",
                                     "          QL  =     5.0      ",
                                 })));
}

TEST(TriodeReport, PiInputListsC1L1C2) {
  Report r;
  r.d.topology = triode::InputTopology::Pi;
  triode::print_report(r.con, r.d, r.tube);
  ASSERT_EQ(r.b.printed_jobs.size(), 1u);
  EXPECT_EQ(r.b.printed_jobs[0], job_of(whole({
                                     "            PI MATCH INPUT",
                                     "",
                                     "          RS  =    50.0   OHMS ",
                                     "          C1  =   120.000 PF ",
                                     "          L1  =    -3.250 UH ",
                                     "          C2  =     0.150 UF ",
                                     "          RFC =     2.500 UH ",
                                     "          Zin =    88.7 -J 14.2 \xEA",
                                     "          QL  =     5.0      ",
                                 })));
}

// One value changed per case, and the line it shows on.
TEST(TriodeReport, UnitSwitchPoints) {
  struct Case {
    const char* what;
    void (*change)(triode::Design&);
    const char* line;  // expected somewhere in the report
    const char* absent;  // expected nowhere (may be empty)
  };
  const std::vector<Case> cases = {
      {"input inductance at 100000 uH", [](triode::Design& d) { d.L1T = 100000; },
       "          L1  =   100.000 MH ", ""},
      {"input capacitance at 100000 pF", [](triode::Design& d) { d.C1T = 100000; },
       "          C1  =     0.100 UF ", ""},
      {"PI input C1 as an inductor", [](triode::Design& d) { d.topology = triode::InputTopology::Pi; d.XPB = -4; d.C1PI = 2.5; },
       "          C1  =     2.500 UH ", ""},
      {"cathode RFC capacitor at 1000 pF", [](triode::Design& d) { d.RFCV = 1000; d.XRFC = 10; },
       "          RFC =     0.001 UF ", ""},
      {"cathode RFC capacitor below 1000 pF", [](triode::Design& d) { d.RFCV = 999; d.XRFC = 10; },
       "          RFC =   999.000 PF ", ""},
      {"cathode RFC inductor at 1000 uH", [](triode::Design& d) { d.RFCV = -1000; },
       "          RFC =     1.000 MH ", ""},
      {"no cathode RFC", [](triode::Design& d) { d.XRFC = 0; }, "          QL  =     5.0      ",
       "          RFC =     2.500 UH "},
      {"plate RFC capacitor", [](triode::Design& d) { d.RFCO = 2200; d.XRFCO = 5; },
       "          RFC =     0.002 UF ", ""},
      {"output C1 inductor at 1000 uH", [](triode::Design& d) { d.XC1 = -9; d.C1O = -1000; },
       "          C1  =     1.000 MH ", ""},
      {"output C1 inductor below 1000 uH", [](triode::Design& d) { d.XC1 = -9; d.C1O = -999; },
       "          C1  =   999.000 UH ", ""},
      {"output C1 capacitor at 100000 pF", [](triode::Design& d) { d.C1O = 100000; },
       "          C1  =     0.100 UF ", ""},
      {"no output C1", [](triode::Design& d) { d.XC1 = 0; }, "          L1  =     4.223 UH ",
       "          C1  =    36.267 PF "},
      {"output L1 at 1000 uH", [](triode::Design& d) { d.L1O = 1000; }, "          L1  =     1.000 MH ", ""},
      {"output L2 at 1000 uH", [](triode::Design& d) { d.L2O = 1500; }, "          L2  =     1.500 MH ", ""},
      {"C2A + C2B at 100000 pF", [](triode::Design& d) { d.C2A = 60000; d.C2B = 40000; },
       "    C2A + C2B =     0.100 UF ", ""},
      {"positive XSER", [](triode::Design& d) { d.XSER = 3; },
       "          Zin =    88.7 +J  3.0 \xEA", ""},
  };
  for (const Case& c : cases) {
    Report r;
    c.change(r.d);
    const std::vector<std::string> lines = r.print();
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.what;
    if (*c.absent) {
      EXPECT_EQ(std::find(lines.begin(), lines.end(), c.absent), lines.end()) << c.what;
    }
  }
}

TEST(TriodeReport, PrintingTwiceGivesTwoIdenticalPages) {
  Report r;
  triode::print_report(r.con, r.d, r.tube);
  triode::print_report(r.con, r.d, r.tube);
  ASSERT_EQ(r.b.printed_jobs.size(), 2u);
  EXPECT_EQ(r.b.printed_jobs[0], r.b.printed_jobs[1]);
  EXPECT_TRUE(r.b.printed_jobs[1].ends_with("\f\r\n"));
}

// "P" on the network page prints the topology shown and the page goes on;
// a printer fault goes to the error trap.
TEST(TriodeReport, PrintFromTheNetworkPage) {
  ScratchFolder dir;
  dir.write("FIX.TUB", fixture_tube_text());
  Keys k;
  open_tube(k);
  design(k, mode_runs()[0]);
  for (int key : Keys{rf::key::down, rf::key::tab, 'p'}) k.push_back(key);
  auto r = run_keys(k);
  ASSERT_EQ(r->b.printed_jobs.size(), 1u);
  const std::vector<std::string> lines = r->b.printed_lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "            PI MATCH INPUT"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "          (1) B Biased FIXTURE-1 @   14.0 Mhz"), lines.end());
  EXPECT_TRUE(shows_network_page(r->screen()));

  auto failing = std::make_unique<ProgramRun>();
  failing->b.printer_error = 27;
  for (int key : k) failing->b.push_key(key);
  failing->result = rf::run_program(failing->con, triode_main);
  ASSERT_TRUE(shows_error_panel(failing->screen())) << failing->screen().dump();
  expect_cells(failing->screen(), 11, 24, "    Error  27  at Line #  0 ", 12, 0);
  expect_cells(failing->screen(), 12, 12, "Printer: test printer", 7, 0);

  // "Y" brings the network page back with the design, and it prints.
  auto retry = std::make_unique<ProgramRun>();
  retry->b.printer_error = 27;
  for (int key : k) retry->b.push_key(key);
  for (int key : Keys{'y', 'p'}) retry->b.push_key(key);
  retry->result = rf::run_program(retry->con, triode_main);
  EXPECT_TRUE(shows_network_page(retry->screen())) << retry->screen().dump();
  EXPECT_EQ(retry->screen().visible, r->screen().visible);
  ASSERT_EQ(retry->b.printed_jobs.size(), 1u);
  EXPECT_EQ(retry->b.printed_jobs[0], r->b.printed_jobs[0]);
}

}  // namespace
