// SPDX-License-Identifier: MIT
#include "devfile/device_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "working_folder.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void spit(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

int error_of(auto&& f) {
  try {
    f();
  } catch (const rf::RunError& e) {
    return e.number();
  }
  return 0;
}

devfile::DeviceRecord sample() {
  devfile::DeviceRecord r;
  r.text[1] = "MRF901";
  r.text[2] = "BI";
  const double n[] = {500, 1000, 4500, 2.5, 10, 30, 5, 80, .42, -118.5, -6.1, 98.2, .05, 61, .6, -29.9, 2, .75};
  for (int i = 3; i <= 20; ++i) r.number[static_cast<std::size_t>(i)] = n[i - 3];
  return r;
}

}  // namespace

TEST(DeviceFileName, PrefixNameAndDat) {
  EXPECT_EQ(devfile::device_file_name("C:\\RF\\", "AMP1"), "C:\\RF\\AMP1.DAT");
  EXPECT_EQ(devfile::device_file_name("C:\\RF\\", "AMP1.DAT"), "C:\\RF\\AMP1.DAT.DAT");
  EXPECT_EQ(devfile::device_file_name("", "amp1"), "amp1.DAT");
  EXPECT_EQ(devfile::device_file_name("DATA/", ""), "DATA/.DAT");
}

TEST(DeviceRecordRules, UpperCaseAndBipolar) {
  EXPECT_EQ(devfile::upper_case("bi"), "BI");
  EXPECT_EQ(devfile::upper_case("2n4416a-\xE9"), "2N4416A-\xE9");
  EXPECT_TRUE(devfile::is_bipolar("BI"));
  EXPECT_FALSE(devfile::is_bipolar("BIP"));
  EXPECT_FALSE(devfile::is_bipolar("JF"));
  EXPECT_FALSE(devfile::is_bipolar(""));
}

TEST_F(WorkingFolder, WrittenFileIsTwentyLinesInFieldForm) {
  devfile::DeviceRecord r = sample();
  r.number[8] = 12345678;  // eight digits take the exponent form
  r.number[16] = 1.0 / 30;
  devfile::write_device_file("DATA/X.DAT", r);
  EXPECT_EQ(slurp("DATA/X.DAT"),
            "\"MRF901\"\r\n\"BI\"\r\n500\r\n1000\r\n4500\r\n2.5\r\n10\r\n1.234568E+07\r\n5\r\n80\r\n"
            ".42\r\n-118.5\r\n-6.1\r\n98.2\r\n.05\r\n3.333334E-02\r\n.6\r\n-29.9\r\n2\r\n.75\r\n");
}

TEST_F(WorkingFolder, WritingReplacesAnOldFileCompletelyAndLeavesNoTemporary) {
  spit("DATA/X.DAT", std::string(5000, 'x'));
  devfile::write_device_file("DATA/X.DAT", sample());
  const std::string text = slurp("DATA/X.DAT");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20);
  EXPECT_EQ(text.substr(0, 10), "\"MRF901\"\r\n");
  for (const auto& e : fs::directory_iterator("DATA"))
    EXPECT_NE(e.path().filename().string().substr(0, 3), ".X.") << "temporary left: " << e.path();
}

TEST_F(WorkingFolder, WriteIntoAMissingFolderIsPathNotFound) {
  EXPECT_EQ(error_of([] { devfile::write_device_file("NOWHERE/X.DAT", sample()); }), rf::err::path_not_found);
  EXPECT_FALSE(fs::exists("NOWHERE"));
}

TEST_F(WorkingFolder, ReaderAcceptsEveryPlainForm) {
  devfile::write_device_file("DATA/X.DAT", sample());
  const auto back = devfile::read_device_file("DATA/X.DAT");
  EXPECT_EQ(back.text, sample().text);
  for (int i = 3; i <= 20; ++i) EXPECT_EQ(back.number[static_cast<std::size_t>(i)].value(),
                                          sample().number[static_cast<std::size_t>(i)].value()) << i;

  spit("DATA/Y.DAT", "\"A,B\"\n\"GF\"\n1E+07\n-.5\n3.333333E-02\n-1.5E-05\n7\n0\n1D2\n 12 \n-0\n"
                     "4\n5\n6\n7\n8\n9\n10\n11\n12\n");
  const auto y = devfile::read_device_file("DATA/Y.DAT");
  EXPECT_EQ(y.text[1], "A,B");
  EXPECT_EQ(y.number[3].value(), 1e7f);
  EXPECT_EQ(y.number[4].value(), -0.5f);
  EXPECT_EQ(y.number[5].value(), 3.333333e-02f);
  EXPECT_EQ(y.number[6].value(), -1.5e-05f);
  EXPECT_EQ(y.number[9].value(), 100.0f);
  EXPECT_EQ(y.number[10].value(), 12.0f);
  EXPECT_EQ(y.number[20].value(), 12.0f);
}

TEST_F(WorkingFolder, ReaderErrors) {
  spit("DATA/SHORT.DAT", "\"A\"\r\n\"BI\"\r\n1\r\n");
  spit("DATA/HUGE.DAT", "\"A\"\r\n\"BI\"\r\n1E39\r\n");
  EXPECT_EQ(error_of([] { devfile::read_device_file("DATA/NONE.DAT"); }), rf::err::file_not_found);
  EXPECT_EQ(error_of([] { devfile::read_device_file("DATA/SHORT.DAT"); }), rf::err::input_past_end);
  EXPECT_EQ(error_of([] { devfile::read_device_file("DATA/HUGE.DAT"); }), rf::err::overflow);
}

TEST_F(WorkingFolder, DataPrefixFromDatCfg) {
  EXPECT_EQ(devfile::read_data_prefix(), "DATA/");
  spit("DAT.CFG", "  \"C:\\RF\\\",ignored\r\nsecond line\r\n");
  EXPECT_EQ(devfile::read_data_prefix(), "C:\\RF\\");
  spit("DAT.CFG", "\"\"\r\n");
  EXPECT_EQ(devfile::read_data_prefix(), "");
  // An empty first line is an empty prefix, whatever follows it.
  spit("DAT.CFG", "\r\nDATA/\r\n");
  EXPECT_EQ(devfile::read_data_prefix(), "");
  spit("DAT.CFG", "");
  EXPECT_EQ(error_of([] { devfile::read_data_prefix(); }), rf::err::input_past_end);
  fs::remove("DAT.CFG");
  EXPECT_EQ(error_of([] { devfile::read_data_prefix(); }), rf::err::file_not_found);
}
