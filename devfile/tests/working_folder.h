// SPDX-License-Identifier: MIT
// A scratch working folder for a test: the sample DAT.CFG and data folder
// copied in, the shared block file kept inside, and a stand-in for the main
// program on PATH so the chain back can be found. PATH holds nothing else, so
// that programs installed on the machine never stand in for missing ones.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class WorkingFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const char* data = std::getenv("RF_TEST_DATA");
    ASSERT_NE(data, nullptr) << "RF_TEST_DATA not set";
    old_cwd_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("devfile-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    fs::copy_file(fs::path(data) / "DAT.CFG", dir_ / "DAT.CFG");
    fs::copy(fs::path(data) / "DATA", dir_ / "DATA");
    add_program("rfdesk4");
    const char* p = std::getenv("PATH");
    old_path_ = p ? p : "";
    ::setenv("PATH", (dir_ / "bin").c_str(), 1);
    ::setenv("RFDESK_BLOCK", (dir_ / "block").c_str(), 1);
    fs::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_cwd_);
    ::setenv("PATH", old_path_.c_str(), 1);
    ::unsetenv("RFDESK_BLOCK");
    std::filesystem::remove_all(dir_);
  }
  void remove_main_program() { std::filesystem::remove(dir_ / "bin" / "rfdesk4"); }
  // A stand-in executable on PATH.
  void add_program(const char* name) {
    const auto stub = dir_ / "bin" / name;
    std::ofstream(stub) << "#!/bin/sh\n";
    ::chmod(stub.c_str(), 0755);
  }

  std::filesystem::path dir_, old_cwd_;
  std::string old_path_;
};
