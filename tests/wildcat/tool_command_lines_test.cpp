// The command lines of the sysop tools and the benchmarks, run as child
// processes: --help answers and touches nothing, a drive map with a fault is
// refused before anything is written, make_board keeps the host names of the
// folders it makes and sets save mode on request, and a benchmark given a
// relative folder works inside it.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "wildcat/board_files.h"
#include "wildcat/makewild_record.h"

namespace wildcat_test {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int exitCode = -1;
  std::string output;  // standard output and standard error
};

class ToolCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::path(::testing::TempDir()) / ("tool_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "cwd");
    root_ = fs::canonical(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs a built program (path below the build folder) in root_/cwd with
  // VELTRANE_DRIVES set to `drives`, or unset when `drives` is null.
  ToolRun Run(const std::string& tool, const std::string& arguments, const char* drives) {
    const fs::path out = root_ / "tool.out";
    std::string line = "cd '" + (root_ / "cwd").string() + "' && ";
    line += drives == nullptr ? "env -u VELTRANE_DRIVES " : "env VELTRANE_DRIVES='" + std::string(drives) + "' ";
    line += std::string(VELTRANE_BINARY_DIR) + "/" + tool + " " + arguments + " >'" + out.string() + "' 2>&1";
    const int status = std::system(line.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out, std::ios::binary);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fs::remove(out);
    return run;
  }

  static bool Built(const std::string& tool) { return fs::exists(fs::path(VELTRANE_BINARY_DIR) / tool); }

  fs::path root_;
};

const char* const Tools[] = {"fileblock_tool",       "isam_stress",          "demo_board/make_board",
                             "bench/isam_bench",     "bench/pipeline_bench", "bench/wildcat_update_bench"};

TEST_F(ToolCommandLine, HelpPrintsTheUsageAndTouchesNothing) {
  for (const std::string tool : Tools) {
    if (!Built(tool)) continue;  // a benchmark left out for want of its library
    for (const std::string arguments : {"--help", "-h", "some/folder --help"}) {
      const ToolRun run = Run(tool, arguments, nullptr);
      EXPECT_EQ(run.exitCode, 0) << tool << " " << arguments << ": " << run.output;
      EXPECT_EQ(run.output.rfind("usage: ", 0), 0u) << tool << ": " << run.output;
      EXPECT_TRUE(fs::is_empty(root_ / "cwd")) << tool << " " << arguments << " made files";
    }
  }
}

TEST_F(ToolCommandLine, SysopToolsRefuseADriveMapWithAFault) {
  const std::string board = (root_ / "cwd" / "board").string();
  const std::string commands[][2] = {
      {"fileblock_tool", "check " + board + "/Allfiles"},
      {"fileblock_tool", "create " + board + "/NEW 64 8"},
      {"isam_stress", "short " + board},
      {"demo_board/make_board", board},
      {"bench/isam_bench", board + " 10"},
  };
  const std::string drives = "C=/;D=relative";
  for (const auto& [tool, arguments] : commands) {
    const ToolRun run = Run(tool, arguments, drives.c_str());
    EXPECT_EQ(run.exitCode, 2) << tool << ": " << run.output;
    EXPECT_NE(run.output.find("VELTRANE_DRIVES: the entry \"D=relative\" names no absolute folder"),
              std::string::npos)
        << tool << ": " << run.output;
    EXPECT_TRUE(fs::is_empty(root_ / "cwd")) << tool << " made files";
  }
}

// Without a drive map C: is the whole host; the folders a board is made in
// keep the names given, however the DOS path spells them.
TEST_F(ToolCommandLine, MakeBoardKeepsTheHostNamesOfNewFolders) {
  const ToolRun run = Run("demo_board/make_board", "new-parent/Board", nullptr);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::string> made;
  for (const auto& entry : fs::directory_iterator(root_ / "cwd")) made.push_back(entry.path().filename().string());
  EXPECT_EQ(made, std::vector<std::string>{"new-parent"});
  EXPECT_TRUE(fs::exists(root_ / "cwd" / "new-parent" / "Board" / std::string(wildcat::MakeWildName)));
}

TEST_F(ToolCommandLine, MakeBoardSetsSaveModeOnRequest) {
  for (const bool saveMode : {false, true}) {
    const fs::path board = root_ / "cwd" / (saveMode ? "save" : "plain");
    const ToolRun run = Run("demo_board/make_board", board.string() + (saveMode ? " --save-mode" : ""), nullptr);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(board / std::string(wildcat::MakeWildName), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), wildcat::MakeWildSaveModeAt);
    EXPECT_EQ(static_cast<uint8_t>(bytes[wildcat::MakeWildSaveModeAt]), saveMode ? wildcat::SaveModeOn : 0);
  }
}

// Each case of the benchmark works inside the board it copies; a relative
// folder must still name the same place for the next case.
TEST_F(ToolCommandLine, UpdateBenchRunsInARelativeFolder) {
  if (!Built("bench/wildcat_update_bench")) GTEST_SKIP() << "built without SQLite";
  const ToolRun run = Run("bench/wildcat_update_bench", "bench-folder 40 4 single,save,sqlite-off", nullptr);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(fs::exists(root_ / "cwd" / "bench-folder" / "wildcat_update_bench"));
  for (const auto& entry : fs::recursive_directory_iterator(root_ / "cwd" / "bench-folder"))
    EXPECT_EQ(entry.path().filename().string().rfind("run-", 0), std::string::npos) << "left behind: " << entry.path();
}

}  // namespace
}  // namespace wildcat_test
