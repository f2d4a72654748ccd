#pragma once
// A fresh folder tree per test with drives mapped into it; the drive map and
// the current directory are put back afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos_fs.h"

namespace fs_test {

namespace stdfs = std::filesystem;

class FsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    root_ = stdfs::path(::testing::TempDir()) / ("vt_fs_" + name + "_" + std::to_string(getpid()));
    stdfs::remove_all(root_);
    stdfs::create_directories(root_ / "c");
    stdfs::create_directories(root_ / "d");
    root_ = stdfs::canonical(root_);
    savedCwd_ = stdfs::current_path();
    platform::SetDriveMap("C=" + (root_ / "c").string() + ";D=" + (root_ / "d").string());
  }

  void TearDown() override {
    stdfs::current_path(savedCwd_);
    platform::SetDriveMap("C=/");
    std::error_code ec;
    stdfs::permissions(root_, stdfs::perms::owner_all, stdfs::perm_options::add, ec);
    stdfs::remove_all(root_, ec);
  }

  // Host path of a path below the C drive's folder.
  std::string C(const std::string& rel) const { return (root_ / "c" / rel).string(); }

  static void Write(const std::string& hostPath, const std::string& text) {
    stdfs::create_directories(stdfs::path(hostPath).parent_path());
    std::ofstream(hostPath, std::ios::binary) << text;
  }

  static std::string Read(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  stdfs::path root_;
  stdfs::path savedCwd_;
};

}  // namespace fs_test
