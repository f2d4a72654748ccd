#pragma once
// The step tests on the common board fixture (board_test.h): the uploads lie
// in T:\UP, tools a test writes are found first along PATH, and the node is 1.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "board_test.h"
#include "config/config_record.h"
#include "state/node_state.h"
#include "state/start_state.h"
#include "status/log_file.h"

namespace steps_test {

namespace fs = std::filesystem;
using app_test::Contains;
using app_test::Lines;
using app_test::Shell;
using app_test::TestVirusText;

// A ZIP archive of stored members written byte by byte, for member names no
// archiver would write (climbing out with "..", absolute paths).
inline void WriteStoredZip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& members) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << app_test::StoredZip(members);
}

class StepsTest : public app_test::BoardTest {
 protected:
  void SetUp() override {
    ::unsetenv("VELTRANE_SIGNATURES");
    SetUpBoard(true);
    fs::create_directories(Host("T:\\UP"));
    state::SetStartDirectory("T:\\");
    config::Config.MakeWildPath = "T:\\WC\\MAKEWILD.DAT";
    state::SetNodeNumber(1);
    status::OpenLog();
  }

  void TearDown() override {
    BoardTest::TearDown();
    ::unsetenv("VELTRANE_SIGNATURES");
  }
};

}  // namespace steps_test
