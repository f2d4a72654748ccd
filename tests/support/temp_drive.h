#pragma once
// A temporary drive for one test: a fresh host folder named after the test,
// its subfolders mapped as DOS drives, the process's current folder and PATH
// put back and the run state reset when the test ends. The folder is removed
// then too, unless the test failed: its files are left to be examined.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {

class TempDrive {
 public:
  // drives: letter and subfolder, e.g. {{'T', "t"}, {'W', "w"}}; the
  // subfolders are made and mapped ("" maps the folder itself; no drives
  // leave the drive map as it is). prefix starts the folder's name.
  TempDrive(std::string_view prefix, const std::vector<std::pair<char, std::string>>& drives);
  ~TempDrive();
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  // The host folder (canonical) that holds the drives' subfolders.
  const std::filesystem::path& Root() const { return root_; }
  // Host path of a DOS path on one of the drives ("T:\UP\A.ZIP").
  std::filesystem::path Host(std::string_view dos) const;
  // Puts a host folder first on PATH for the rest of the test.
  void PrependToPath(const std::filesystem::path& folder) const;

 private:
  std::filesystem::path root_;
  std::vector<std::pair<char, std::string>> drives_;
  std::filesystem::path savedCwd_;
  std::string savedPath_;
  bool hadPath_ = false;
};

}  // namespace test_support
