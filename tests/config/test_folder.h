#pragma once
// A fresh temporary folder per test (test name and pid), removed when the
// test ends; a failed test keeps its folder so it can be examined.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace config_test {

namespace fs = std::filesystem;

// The folders made during the running test; only these are ever removed.
inline std::vector<fs::path>& FoldersOfThisTest() {
  static std::vector<fs::path> folders;
  return folders;
}

class RemoveTestFolders : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo& info) override {
    for (const auto& folder : FoldersOfThisTest()) {
      std::error_code ignored;
      if (!info.result()->Failed()) fs::remove_all(folder, ignored);
    }
    FoldersOfThisTest().clear();
  }
};

// Registered once per test program, before the tests run.
inline const bool TestFoldersRemoved = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new RemoveTestFolders);
  return true;
}();

inline fs::path MakeTestFolder() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  fs::path p = fs::path(testing::TempDir()) /
               (std::string("vt_config_") + info->test_suite_name() + "_" + info->name() + "_" +
                std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  FoldersOfThisTest().push_back(p);
  return p;
}

inline std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& p, const std::vector<uint8_t>& data) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Every place where needle occurs in data.
inline std::vector<size_t> FindAll(const std::vector<uint8_t>& data, const std::vector<uint8_t>& needle) {
  std::vector<size_t> hits;
  for (auto it = data.begin(); (it = std::search(it, data.end(), needle.begin(), needle.end())) != data.end(); ++it)
    hits.push_back(static_cast<size_t>(it - data.begin()));
  return hits;
}

}  // namespace config_test
