/*
 * Builds a fresh host folder for each test and maps its subfolders as DOS drives, then puts the
 * process back when the test ends. The constructor saves the current folder and PATH, then creates
 * the folder and subfolders and hands platform::SetDriveMap a map of them. Teardown resets the run
 * state, restores the folder and PATH, and removes the folder unless the test failed. Host turns a
 * DOS path into the matching host path.
 */
#include "support/temp_drive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "platform/dos_fs.h"
#include "state/run_state.h"

namespace test_support {

namespace fs = std::filesystem;

namespace {

// One folder per test and process; parameterised names hold '/'.
std::string FolderName(std::string_view prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(prefix);
  if (info != nullptr) name += std::string("_") + info->test_suite_name() + "_" + info->name();
  name += "_" + std::to_string(::getpid());
  for (char& ch : name)
    if (ch == '/') ch = '_';
  return name;
}

// With no running test, this is false, so the folder is removed.
bool TestFailed() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return info != nullptr && info->result()->Failed();
}

}  // namespace

TempDrive::TempDrive(std::string_view prefix, const std::vector<std::pair<char, std::string>>& drives)
    : drives_(drives) {
  // A test before may have left the process in a folder it removed.
  std::error_code ec;
  savedCwd_ = fs::current_path(ec);
  // The fallback gives the destructor a folder that still exists to return to.
  if (ec) savedCwd_ = fs::path(::testing::TempDir());
  if (const char* path = std::getenv("PATH")) {
    savedPath_ = path;
    hadPath_ = true;
  }

  root_ = fs::path(::testing::TempDir()) / FolderName(prefix);
  // This clears what an earlier run with the same name left behind; the error is ignored.
  fs::remove_all(root_, ec);
  fs::create_directories(root_);
  // canonical is applied only after the folder exists, since it needs an existing path.
  root_ = fs::canonical(root_);
  std::string map;
  for (const auto& [letter, folder] : drives_) {
    const fs::path host = folder.empty() ? root_ : root_ / folder;
    fs::create_directories(host);
    if (!map.empty()) map += ";";
    // For example, {{'T', "t"}, {'W', "w"}} gives "T=<root>/t;W=<root>/w".
    map += std::string(1, letter) + "=" + host.string();
  }
  if (!map.empty()) platform::SetDriveMap(map);
  state::ResetRunValues();
}

TempDrive::~TempDrive() {
  state::ResetRunValues();
  std::error_code ec;
  fs::current_path(savedCwd_, ec);
  if (ec) fs::current_path(fs::path(::testing::TempDir()), ec);
  if (hadPath_) {
    ::setenv("PATH", savedPath_.c_str(), 1);
  } else {
    ::unsetenv("PATH");
  }
  if (!TestFailed()) fs::remove_all(root_, ec);
}

fs::path TempDrive::Host(std::string_view dos) const {
  fs::path host = root_;
  // The uppercased first character is compared with each letter as stored. A drive mapped to "" or
  // an unknown letter leaves the root.
  for (const auto& [letter, folder] : drives_)
    if (!dos.empty() && !folder.empty() && std::toupper(static_cast<unsigned char>(dos[0])) == letter) host /= folder;
  // The first three characters are skipped as "X:\". For example, "T:\UP\A.ZIP" with {'T', "t"}
  // gives <root>/t/UP/A.ZIP, while "T:\" alone gives the drive's folder.
  std::string rest(dos.size() > 3 ? dos.substr(3) : std::string_view{});
  for (char& c : rest)
    if (c == '\\') c = '/';
  return rest.empty() ? host : host / rest;
}

// PATH is joined with ':'; the destructor restores the saved value.
void TempDrive::PrependToPath(const fs::path& folder) const {
  const char* path = std::getenv("PATH");
  ::setenv("PATH", (folder.string() + ":" + (path != nullptr ? path : "")).c_str(), 1);
}

}  // namespace test_support
