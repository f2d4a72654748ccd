#pragma once
// A fresh temporary folder per test, removed when the test passed; the drive
// map and current directory a test changes come back when it ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos_fs.h"

namespace screens_test {

namespace fs = std::filesystem;

class FolderTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::path(testing::TempDir()) / (std::string("vt_screens_") + info->test_suite_name() + "_" +
                                            info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    cwd_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(cwd_);
    platform::ReloadDriveMap();
    if (!HasFailure()) fs::remove_all(root_);
  }
  static void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  fs::path root_;
  fs::path cwd_;
};

}  // namespace screens_test
