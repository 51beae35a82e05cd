// SPDX-License-Identifier: MIT
// The whole program on the headless console, screen by screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "devfile/devfile_program.h"
#include "rf/headless/headless.h"
#include "rf/model/program.h"
#include "rf/files/shared_block.h"
#include "screen_check.h"
#include "working_folder.h"

namespace fs = std::filesystem;
using rf::key::enter;
using Kind = rf::RunResult::Kind;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The JF device: no bipolar items.
void jf_device(rf::HeadlessBackend& b) {
  b.keys({"2n4416", enter, "jf", enter, "15", enter, "100", enter, "10", enter, "5", enter, "-30", enter, "-.7",
          enter});
}
void bi_device(rf::HeadlessBackend& b) {
  b.keys({"mrf901", enter, "bi", enter, "10", enter, "1000", enter, "2.5", enter, "500", enter, "30", enter, "5",
          enter, "-2", enter, ".75", enter, "80", enter, "4500", enter});
}
void s_values(rf::HeadlessBackend& b) {
  b.keys({".5", enter, "-45", enter, "2.5", enter, "120", enter, ".05", enter, "60", enter, ".8", enter, "-30",
          enter});
}
// The worked case: y11 = y22 = 0.5, y21 = 5, y12 = 0 (with N5 for the zeros).
void y_values(rf::HeadlessBackend& b) {
  b.keys({".01", enter, "0", enter, ".1", enter, "0", enter, "0", enter, "0", enter, ".01", enter, "0", enter});
}

const char* const kJfFile =
    "\"2N4416\"\r\n\"JF\"\r\n1\r\n100\r\n1\r\n1\r\n15\r\n10\r\n5\r\n1\r\n"
    ".5\r\n-45\r\n2.5\r\n120\r\n.05\r\n60\r\n.8\r\n-30\r\n30\r\n.7\r\n";

class Devfile : public WorkingFolder {
 protected:
  rf::RunResult run() { return rf::run_program(con, devfile_main); }
  void with_mode(const char* mode) {
    rf::SharedBlock blk;
    blk.set_text(rf::SharedBlock::mode_code, mode);
    rf::hand_over_shared_block(blk);
  }
  const rf::Screen& screen() const { return con.screen(); }
  rf::HeadlessBackend b;
  rf::Console con{b};
};

}  // namespace

TEST_F(Devfile, OpeningScreenIgnoresOtherKeys) {
  b.keys({"x", rf::key::f1, enter, "q"});
  EXPECT_EQ(run().kind, Kind::ScriptEnded);
  const Expected table[] = {
      {6, 32, " DATA FILE ENTRY ", 14, 0},
      {9, 28, "S Parameter Entry (S) ?", 0, 3},
      {11, 28, "Y Parameter Entry (Y) ?", 0, 3},
      {14, 26, " <ESC> To Return to Program ", 14, 0},
      {1, 1, " ", 1, 1},
      {25, 80, " ", 1, 1},
      {6, 18, "\xC9", 15, 0},
      {14, 62, "\xBC", 15, 0},
      {10, 21, " ", 3, 3},
  };
  for (const auto& e : table) EXPECT_TRUE(shows(screen(), e));
}

// Esc on the opening screen leaves with status 2; Ctrl-C and Ctrl-\ anywhere
// (they come as key::interrupt) leave the same way with the status of the
// screen they came on.
TEST_F(Devfile, EscLeavesWithStatusTwoAndTheBlockPassedThrough) {
  struct Case {
    const char* what;
    std::vector<rf::HeadlessBackend::Step> keys;
    float status;
  };
  const Case cases[] = {
      {"Esc", {rf::key::escape}, 2},
      {"Ctrl-C on the opening screen", {rf::key::interrupt}, 3},
      {"Ctrl-C in the middle of the device screen", {"s", "2n44", rf::key::interrupt}, 4},
      {"Ctrl-\\ at the error panel", {"s", rf::key::interrupt}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what).find("panel") != std::string::npos) fs::remove("DAT.CFG");
    rf::SharedBlock blk;
    for (std::size_t i = 0; i < rf::SharedBlock::kSize; ++i) blk.bytes()[i] = static_cast<std::uint8_t>(i * 7);
    blk.set_text(rf::SharedBlock::mode_code, "XX");
    rf::hand_over_shared_block(blk);
    rf::HeadlessBackend hb;
    for (const auto& k : c.keys) {
      if (const int* code = std::get_if<int>(&k)) {
        hb.push_key(*code);
      } else {
        hb.keys({std::get<std::string_view>(k)});
      }
    }
    rf::Console hc(hb);
    const auto r = rf::run_program(hc, devfile_main);
    ASSERT_EQ(r.kind, Kind::Chained) << hc.screen().dump();
    EXPECT_EQ(r.chained_to, "rfdesk4");
    EXPECT_TRUE(shows(hc.screen(), {12, 30, "LOADING MAIN PROGRAM", 14, 0}));
    EXPECT_TRUE(shows(hc.screen(), {1, 1, " ", 0, 0}));
    const auto back = rf::take_shared_block().block;
    EXPECT_EQ(back.single(rf::SharedBlock::return_status).value(), c.status);
    blk.set_single(rf::SharedBlock::return_status, c.status);
    if (std::string(c.what).find("device") == std::string::npos) {
      EXPECT_EQ(back, blk);
    }
  }
}

// Started alone, with no block to give back, Ctrl-C ends the program.
TEST_F(Devfile, CtrlCStartedAloneEnds) {
  b.keys({"s"});
  b.push_key(rf::key::interrupt);
  const auto r = run();
  EXPECT_EQ(r.kind, Kind::Ended);
  EXPECT_EQ(r.status, 130);
}

TEST_F(Devfile, NonBipolarDeviceScreenSkipsTheBipolarItems) {
  b.keys({"s"});
  jf_device(b);
  EXPECT_EQ(run().kind, Kind::ScriptEnded);
  // The device confirmation.
  EXPECT_TRUE(shows(screen(), {12, 26, "Is Data Input Correct? (N) ", 14, 3}));
  EXPECT_TRUE(shows(screen(), {1, 1, " ", 14, 3}));
}

TEST_F(Devfile, DeviceScreenQuestionsAndAnswers) {
  b.keys({"S"});
  jf_device(b);
  b.keys({"n"});  // asks again from the part number
  b.keys({"bf", enter, "Bi", enter, "9", enter, "8", enter, "7", enter, "6", enter, "5", enter, "4", enter, "-3",
          enter, "2"});
  EXPECT_EQ(run().kind, Kind::ScriptEnded);
  const Expected table[] = {
      {2, 1, "Enter Device Part Number", 15, 3},
      {2, 26, "bf", 14, 3},
      {4, 1, "Specify BI(BJT) JF(JFET) SG(Single Gate FET) DG(DualGate FET) GF(GaAsFET)", 15, 3},
      {4, 75, "Bi", 14, 3},
      {6, 1, "Specify Operating VDS or VCE (Volts)", 15, 3},
      {6, 40, "9", 14, 3},
      {8, 1, "Specify Operating Frequency (MHZ)", 15, 3},
      {8, 40, "8", 14, 3},
      {10, 1, "Specify NF (dB) measured in a 50 Ohm system", 15, 3},
      {10, 45, "7", 14, 3},
      {12, 1, "Specify Frequency (Mhz) that NF was measured at", 15, 3},
      {12, 49, "6", 14, 3},
      {14, 1, "Specify IDss for FET Devices or Cont. Current for Bipolar (mA)", 15, 3},
      {14, 65, "5", 14, 3},
      {16, 1, "Specify Operating IC or ID (mA) for Device", 15, 3},
      {16, 44, "4", 14, 3},
      {18, 1, "Specify Device VGS1 or VBE Reverse Breakdown Voltage", 15, 3},
      {18, 54, "-3", 14, 3},
      {20, 1, "Specify Device VGS1 or Base Bias Operating Voltage to DC Ground", 15, 3},
      {20, 65, "2", 14, 3},
  };
  for (const auto& e : table) EXPECT_TRUE(shows(screen(), e));
}

TEST_F(Devfile, NonBipolarRowsTenAndTwelveStayEmpty) {
  b.keys({"s", "x", enter, "sg", enter, "1", enter, "2", enter, "3"});
  run();
  EXPECT_TRUE(row_blank(screen(), 10));
  EXPECT_TRUE(row_blank(screen(), 12));
  EXPECT_TRUE(shows(screen(), {14, 65, "3", 14, 3}));
}

TEST_F(Devfile, BipolarSecondScreen) {
  b.keys({"s", "mrf901", enter, "bi", enter, "10", enter, "1000", enter, "2.5", enter, "500", enter, "30", enter,
          "5", enter, "-2", enter, ".75", enter, "80", enter, "45"});
  run();
  const Expected table[] = {
      {2, 1, "Specify HFE for Bipolar", 15, 3},
      {2, 35, "80", 14, 3},
      {4, 1, "Specify FT (MHZ) for Bipolar", 15, 3},
      {4, 35, "45", 14, 3},
  };
  for (const auto& e : table) EXPECT_TRUE(shows(screen(), e));
  EXPECT_TRUE(row_blank(screen(), 6));
}

TEST_F(Devfile, SEntryPassWritesTheFileAndChainsBackWithStatusOne) {
  b.keys({"s"});
  jf_device(b);
  b.keys({"y"});
  s_values(b);
  b.keys({"Y", "AMP1", enter, "n"});
  const auto r = run();
  ASSERT_EQ(r.kind, Kind::Chained) << screen().dump();
  EXPECT_EQ(r.chained_to, "rfdesk4");
  EXPECT_EQ(slurp("DATA/AMP1.DAT"), kJfFile);
  const auto blk = rf::take_shared_block().block;
  EXPECT_EQ(blk.single(rf::SharedBlock::return_status).value(), 1.0f);
  EXPECT_EQ(blk.text(rf::SharedBlock::file_name), "AMP1");
  EXPECT_EQ(blk.text(rf::SharedBlock::part_number), "2N4416");
  EXPECT_EQ(blk.single(rf::SharedBlock::frequency).value(), 100.0f);
  EXPECT_EQ(blk.single(rf::SharedBlock::vds).value(), 15.0f);
  EXPECT_EQ(blk.single(rf::SharedBlock::breakdown).value(), 30.0f);
}

TEST_F(Devfile, ParameterScreenQuestions) {
  const struct {
    const char* kind;
    const char* p;
  } cases[] = {{"s", "S"}, {"y", "Y"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    rf::HeadlessBackend hb;
    rf::Console hc(hb);
    hb.keys({std::string_view(c.kind)});
    jf_device(hb);
    hb.keys({"y", ".01", enter, "10", enter, ".1", enter, "20", enter, ".001", enter, "30", enter, ".01", enter,
             "40"});
    rf::run_program(hc, devfile_main);
    const char* names[] = {"11(M)", "11(P)", "21(M)", "21(P)", "12(M)", "12(P)", "22(M)", "22(P)"};
    for (int i = 0; i < 8; ++i) {
      const std::string q = std::string("SPECIFY ") + c.p + names[i];
      EXPECT_TRUE(shows(hc.screen(), {2 + 2 * i, 1, q, 15, 3}));
    }
    EXPECT_TRUE(shows(hc.screen(), {2, 30, ".01", 14, 3}));
    EXPECT_TRUE(shows(hc.screen(), {16, 30, "40", 14, 3}));
  }
}

TEST_F(Devfile, ConfirmationTextsAfterTheEighthValue) {
  b.keys({"y"});
  jf_device(b);
  b.keys({"y", ".01", enter, "10", enter, ".1", enter, "20", enter, ".001", enter, "30", enter, ".01", enter, "40",
          enter, "x", enter});
  EXPECT_EQ(run().kind, Kind::ScriptEnded);
  EXPECT_TRUE(shows(screen(), {15, 24, "Is Y-Parameter Data Correct? (Y) ", 14, 3}));
  for (int row = 1; row <= 25; ++row)
    if (row != 15) {
      EXPECT_TRUE(row_blank(screen(), row)) << row;
    }

  rf::HeadlessBackend hb;
  rf::Console hc(hb);
  hb.keys({"s"});
  jf_device(hb);
  hb.keys({"y"});
  s_values(hb);
  hb.keys({"q"});
  rf::run_program(hc, devfile_main);
  EXPECT_TRUE(shows(hc.screen(), {12, 23, "Is S-Parameter Data Correct? (Y) ", 14, 3}));
}

TEST_F(Devfile, YEntryPassStoresTheConvertedParameters) {
  with_mode("N5");
  b.keys({"Y"});
  jf_device(b);
  b.keys({"y"});
  y_values(b);
  b.keys({"y", "YCASE", enter, "N"});
  ASSERT_EQ(run().kind, Kind::Chained) << screen().dump();
  EXPECT_EQ(slurp("DATA/YCASE.DAT"),
            "\"2N4416\"\r\n\"JF\"\r\n1\r\n100\r\n1\r\n1\r\n15\r\n10\r\n5\r\n1\r\n"
            ".33333\r\n0\r\n-4.44445\r\n0\r\n0\r\n0\r\n.33333\r\n0\r\n30\r\n.7\r\n");
}

TEST_F(Devfile, AnswerNReasksAndConvertsAgain) {
  with_mode("N6");
  b.keys({"y"});
  jf_device(b);
  b.keys({"N"});  // device again, from the part number
  b.keys({"j310", enter, "jf", enter, "10", enter, "100", enter, "40", enter, "10", enter, "25", enter, "1.2", enter});
  b.keys({"Y", ".01", enter, "0", enter, ".2", enter, "0", enter, "0", enter, "0", enter, ".01", enter, "0", enter});
  b.keys({"n"});  // Y values again: the conversion runs on the new ones
  y_values(b);
  b.keys({"Y", "AGAIN", enter, "n"});
  ASSERT_EQ(run().kind, Kind::Chained) << screen().dump();
  EXPECT_EQ(slurp("DATA/AGAIN.DAT"),
            "\"J310\"\r\n\"JF\"\r\n1\r\n100\r\n1\r\n1\r\n10\r\n40\r\n10\r\n1\r\n"
            ".33333\r\n0\r\n-4.44445\r\n0\r\n0\r\n0\r\n.33333\r\n0\r\n25\r\n1.2\r\n");
}

TEST_F(Devfile, BipolarFileHoldsTheBipolarItems) {
  b.keys({"s"});
  bi_device(b);
  b.keys({"y"});
  s_values(b);
  b.keys({"y", "MRF", enter, "n"});
  ASSERT_EQ(run().kind, Kind::Chained) << screen().dump();
  EXPECT_EQ(slurp("DATA/MRF.DAT"),
            "\"MRF901\"\r\n\"BI\"\r\n500\r\n1000\r\n4500\r\n2.5\r\n10\r\n30\r\n5\r\n80\r\n"
            ".5\r\n-45\r\n2.5\r\n120\r\n.05\r\n60\r\n.8\r\n-30\r\n2\r\n.75\r\n");
}

TEST_F(Devfile, FileNameScreenListsTheDataFolder) {
  b.keys({"s"});
  jf_device(b);
  b.keys({"y"});
  s_values(b);
  b.keys({"y", "ab"});
  EXPECT_EQ(run().kind, Kind::ScriptEnded);
  const std::string folder = (dir_ / "DATA").string();
  EXPECT_TRUE(shows(screen(), {2, 5, folder, 0, 3}));
  EXPECT_TRUE(shows(screen(), {3, 1, "BFR91   .DAT      J310    .DAT      MGF1302 .DAT      ", 0, 3}));
  EXPECT_NE(screen().row_text(4).find(" Bytes free"), std::string::npos) << screen().dump();
  const Expected table[] = {
      {20, 5, "CAUTION!", 14, 3},
      {20, 15, "Any .DAT Files with the same Name will be writtened over.", 15, 3},
      {22, 20, " Enter New Data File Name (.DAT assumed) ", 0, 3},
      {24, 37, "ab", 15, 3},
  };
  for (const auto& e : table) EXPECT_TRUE(shows(screen(), e));
}

TEST_F(Devfile, EmptyDataFolderListsNoEntries) {
  for (const auto& e : fs::directory_iterator("DATA")) fs::remove(e.path());
  b.keys({"s"});
  jf_device(b);
  b.keys({"y"});
  s_values(b);
  b.keys({"y", "FIRST"});
  EXPECT_EQ(run().kind, Kind::ScriptEnded);
  EXPECT_TRUE(shows(screen(), {2, 5, (dir_ / "DATA").string(), 0, 3}));
  EXPECT_NE(screen().row_text(3).find(" Bytes free"), std::string::npos) << screen().dump();
}

TEST_F(Devfile, EmptyDataFolderStillWritesTheFile) {
  for (const auto& e : fs::directory_iterator("DATA")) fs::remove(e.path());
  b.keys({"s"});
  jf_device(b);
  b.keys({"y"});
  s_values(b);
  b.keys({"y", "FIRST", enter, "n"});
  ASSERT_EQ(run().kind, Kind::Chained) << screen().dump();
  EXPECT_EQ(slurp("DATA/FIRST.DAT"), kJfFile);
}

TEST_F(Devfile, NameRules) {
  const struct {
    const char* typed;
    const char* file;
    const char* in_block;
  } cases[] = {
      {"AMP1.DAT", "DATA/AMP1.DAT.DAT", "AMP1.DAT"},
      {"  amp2  ", "DATA/amp2.DAT", "amp2"},
  };
  for (const auto& c : cases) {
    rf::HeadlessBackend hb;
    rf::Console hc(hb);
    hb.keys({"s"});
    jf_device(hb);
    hb.keys({"y"});
    s_values(hb);
    hb.keys({"y", std::string_view(c.typed), enter, "n"});
    ASSERT_EQ(rf::run_program(hc, devfile_main).kind, Kind::Chained) << hc.screen().dump();
    EXPECT_EQ(slurp(c.file), kJfFile) << c.typed;
    EXPECT_EQ(rf::take_shared_block().block.text(rf::SharedBlock::file_name), c.in_block);
  }
}

TEST_F(Devfile, EmptyNameIsABadFileName) {
  rf::HeadlessBackend hb;
  rf::Console hc(hb);
  hb.keys({"s"});
  jf_device(hb);
  hb.keys({"y"});
  s_values(hb);
  hb.keys({"y", enter});
  EXPECT_EQ(rf::run_program(hc, devfile_main).kind, Kind::ScriptEnded);
  EXPECT_EQ(hc.screen().row_text(11, 22, 57), "           Bad File Name            ") << hc.screen().dump();
  EXPECT_FALSE(fs::exists("DATA/.DAT"));
}

TEST_F(Devfile, DataFileCreatedThenPauseThenAnotherFile) {
  b.keys({"s"});
  jf_device(b);
  b.keys({"y"});
  s_values(b);
  b.keys({"y", "AMP1", enter});
  const double before = b.clock;
  EXPECT_EQ(run().kind, Kind::ScriptEnded);
  EXPECT_GE(b.clock - before, 1.5);
  EXPECT_TRUE(shows(screen(), {12, 20, "DATA/AMP1.DAT  Data File Created", 15, 3}));
  EXPECT_TRUE(shows(screen(), {16, 31, "Another File (N)?", 0, 3}));
  EXPECT_EQ(screen().row, 16);
  EXPECT_EQ(screen().col, 39);
  EXPECT_EQ(screen().fg, 3);
  EXPECT_EQ(screen().bg, 3);
}

TEST_F(Devfile, KeysTypedDuringThePauseStayWaiting) {
  b.keys({"s"});
  jf_device(b);
  b.keys({"y"});
  s_values(b);
  b.keys({"y", "AMP1", enter, "x", "N"});
  EXPECT_EQ(run().kind, Kind::Chained);
}

TEST_F(Devfile, ReturnStatusSequence) {
  // A file written, Y for another, then Esc on the opening screen: 2.
  b.keys({"s"});
  jf_device(b);
  b.keys({"y"});
  s_values(b);
  b.keys({"y", "ONE", enter, "y", rf::key::escape});
  ASSERT_EQ(run().kind, Kind::Chained);
  EXPECT_EQ(rf::take_shared_block().block.single(rf::SharedBlock::return_status).value(), 2.0f);
  EXPECT_TRUE(fs::exists("DATA/ONE.DAT"));
}

TEST_F(Devfile, FieldsTypedInAnAbandonedPassReachTheBlock) {
  // Y-entry with y12 y21 = 1 and y11 = y22 = 0: |delta| = 0, the conversion
  // fails; Y on the panel, then Esc.
  with_mode("N5");
  b.keys({"y"});
  jf_device(b);
  b.keys({"y", enter, enter, ".02", enter, enter, ".02", enter, enter, enter, enter});
  EXPECT_EQ(run().kind, Kind::ScriptEnded);
  EXPECT_TRUE(shows(screen(), {8, 32, " *** ERROR *** ", 30, 0}));
  EXPECT_TRUE(shows(screen(), {14, 26, " TRY AGAIN (Y) OR EXIT (X)? ", 10, 0}));

  // The whole run: Y on the panel, then Esc on the opening screen.
  rf::HeadlessBackend hb2;
  rf::Console hc2(hb2);
  with_mode("N5");
  hb2.keys({"y"});
  jf_device(hb2);
  hb2.keys({"y", enter, enter, ".02", enter, enter, ".02", enter, enter, enter, enter, "y", rf::key::escape});
  ASSERT_EQ(rf::run_program(hc2, devfile_main).kind, Kind::Chained);
  const auto blk = rf::take_shared_block().block;
  EXPECT_EQ(blk.single(rf::SharedBlock::return_status).value(), 2.0f);
  EXPECT_EQ(blk.text(rf::SharedBlock::part_number), "2N4416");
  EXPECT_EQ(blk.single(rf::SharedBlock::vds).value(), 15.0f);
  EXPECT_EQ(blk.single(rf::SharedBlock::frequency).value(), 100.0f);
  EXPECT_EQ(blk.single(rf::SharedBlock::breakdown).value(), 30.0f);
  EXPECT_EQ(blk.text(rf::SharedBlock::mode_code), "N5");
  EXPECT_EQ(blk.text(rf::SharedBlock::file_name), "");
}

TEST_F(Devfile, ErrorPanelsOfThePass) {
  const struct {
    const char* what;
    const char* cfg;  // nullptr: no DAT.CFG
    bool reaches_listing;
    Expected line;
  } cases[] = {
      {"missing DAT.CFG", nullptr, false, {11, 22, "           File Not Found           ", 12, 0}},
      {"empty DAT.CFG", "", false, {11, 24, "    Error  62  at Line #  0 ", 12, 0}},
      {"missing folder", "\"NOWHERE/\"\r\n", true, {11, 22, "           Path not Found           ", 12, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.cfg) {
      std::ofstream("DAT.CFG", std::ios::binary) << c.cfg;
    } else {
      fs::remove("DAT.CFG");
    }
    rf::HeadlessBackend hb;
    rf::Console hc(hb);
    hb.keys({"s"});
    if (c.reaches_listing) {
      jf_device(hb);
      hb.keys({"y"});
      s_values(hb);
      hb.keys({"y"});
    }
    hb.keys({enter, rf::key::escape, "z"});  // ignored on the panel
    EXPECT_EQ(rf::run_program(hc, devfile_main).kind, Kind::ScriptEnded);
    EXPECT_TRUE(shows(hc.screen(), c.line));
    EXPECT_TRUE(shows(hc.screen(), {8, 32, " *** ERROR *** ", 30, 0}));
    hb.keys({"y"});  // back at the opening screen
    EXPECT_EQ(rf::run_program(hc, devfile_main).kind, Kind::ScriptEnded);
  }
}

TEST_F(Devfile, PanelYRestartsAtTheOpeningScreenAndXEnds) {
  fs::remove("DAT.CFG");
  b.keys({"S", "y"});
  EXPECT_EQ(run().kind, Kind::ScriptEnded);
  EXPECT_TRUE(shows(screen(), {9, 28, "S Parameter Entry (S) ?", 0, 3}));

  rf::HeadlessBackend hb({"S", "x"});
  rf::Console hc(hb);
  const auto r = rf::run_program(hc, devfile_main);
  EXPECT_EQ(r.kind, Kind::Ended);
  EXPECT_TRUE(shows(hc.screen(), {1, 1, " ", 15, 0}));
  EXPECT_TRUE(row_blank(hc.screen(), 11));
}

TEST_F(Devfile, DivisionByZeroInTheConversionShowsItsPanel) {
  // (1 + y11)(1 + y22) = y12 y21: |delta| = 0 and no S-parameters.
  with_mode("N5");
  b.keys({"y"});
  jf_device(b);
  b.keys({"y", "0", enter, "0", enter, ".02", enter, "0", enter, ".02", enter, "0", enter, "0", enter, "0", enter});
  EXPECT_EQ(run().kind, Kind::ScriptEnded);
  EXPECT_TRUE(shows(screen(), {11, 22, "          Division by Zero          ", 12, 0}));
}

// Quantities of the conversion at 0 or on the negative real axis: a matched
// device (two 50 ohm shunts, S = 0) and one with |1 - y11| = 0.5 whose
// imaginary part a single cannot hold beside it are stored.
TEST_F(Devfile, YEntryStoresDevicesWithZeroAndNegativeRealQuantities) {
  const struct {
    const char* name;
    const char* mode;
    std::vector<std::string> y;
    const char* items;  // lines 11 to 18
  } cases[] = {
      {"MATCHED", "N5", {".02", "0", "0", "0", "0", "0", ".02", "0"}, "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"},
      {"AXIS", "", {".03", "360", ".1", "1", ".1", "1", ".01", "1"},
       "1.14108\r\n179.7\r\n-.47055\r\n178.7\r\n-.47055\r\n178.7\r\n1.23511\r\n179.5\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rf::take_shared_block();  // the last pass's hand-over
    if (*c.mode) with_mode(c.mode);
    rf::HeadlessBackend hb;
    rf::Console hc(hb);
    hb.keys({"y"});
    jf_device(hb);
    hb.keys({"y"});
    for (const std::string& v : c.y) hb.keys({v, enter});
    hb.keys({"y", c.name, enter, "N"});
    ASSERT_EQ(rf::run_program(hc, devfile_main).kind, Kind::Chained) << hc.screen().dump();
    EXPECT_EQ(slurp(std::string("DATA/") + c.name + ".DAT"),
              std::string("\"2N4416\"\r\n\"JF\"\r\n1\r\n100\r\n1\r\n1\r\n15\r\n10\r\n5\r\n1\r\n") + c.items +
                  "30\r\n.7\r\n");
  }
}

TEST_F(Devfile, MissingMainProgramIsFileNotFoundThenTheOpeningScreen) {
  remove_main_program();
  b.keys({rf::key::escape, "Y"});
  EXPECT_EQ(run().kind, Kind::ScriptEnded);
  EXPECT_TRUE(shows(screen(), {6, 32, " DATA FILE ENTRY ", 14, 0}));
  rf::HeadlessBackend hb({rf::key::escape});
  rf::Console hc(hb);
  EXPECT_EQ(rf::run_program(hc, devfile_main).kind, Kind::ScriptEnded);
  EXPECT_TRUE(shows(hc.screen(), {11, 22, "           File Not Found           ", 12, 0}));
}

TEST_F(Devfile, RefusedZeroBeepsAndClearsTheField) {
  b.keys({"s", "x", enter, "jf", enter, "0", enter});
  EXPECT_EQ(run().kind, Kind::ScriptEnded);
  EXPECT_EQ(b.beeps, 1);
  EXPECT_TRUE(shows(screen(), {6, 40, std::string(14, ' '), 3, 3}));
  EXPECT_TRUE(row_blank(screen(), 8));  // still at the VDS question
}
