// The drive map as the program meets it at start: a map with a fault stops
// the run before anything is touched, yet an upload the board waits for is
// failed; and a host path named on the command line keeps naming one file
// from run to run.
#include <string>
#include <vector>

#include "entry_fixture.h"

namespace entry_test {
namespace {

constexpr int BadMapExitCode = 2;
constexpr const char* Upload = "C:\\WC\\FILES\\UPLOADS\\NEWGAME.ZIP";

class DriveMapRunTest : public EntryTest {
 protected:
  // A board with an upload, and the map the program gets broken.
  void BoardWithUpload() {
    StoreConfig();
    MakeBoard();
    MakeZip(Host(Upload), {{"GAME.TXT", "a game\r\n"}});
    uploadBytes_ = ReadText(Host(Upload));
    drives_ += ";CC=" + root_.string();
  }
  fs::path ScanFileBad(int node) const {
    return Host("C:\\WC\\WCWORK\\NODE" + std::to_string(node)) / "SCANFILE.BAD";
  }
  // Nothing but SCANFILE.BAD was touched: no log, the upload as it was.
  void NothingElseTouched() {
    EXPECT_FALSE(fs::exists(root_ / "bin" / "VELTRANE.LOG"));
    EXPECT_EQ(ReadText(Host(Upload)), uploadBytes_);
    EXPECT_TRUE(fs::is_empty(root_ / "w"));
  }
  std::string uploadBytes_;
};

TEST_F(DriveMapRunTest, BadMapEndsTheRunWithItsFaultAndExitCode) {
  StoreConfig();
  const std::string good = drives_;
  const std::string cases[][2] = {
      {"=/tmp", "\"=/tmp\" is not a drive letter, \"=\" and a folder"},
      {"CC=/x", "\"CC=/x\" is not a drive letter, \"=\" and a folder"},
      {"1=/x", "\"1=/x\" is not a drive letter, \"=\" and a folder"},
      {"C=relative", "\"C=relative\" names no absolute folder"},
      {" C = /x ", "\" C = /x \" has blanks around it"},
      {"D=", "\"D=\" names no folder"},
      {"c=/x", "\"c=/x\" maps drive C: a second time"},
  };
  for (const auto& [entry, fault] : cases) {
    drives_ = good + ";" + entry;
    const ChildRun run = Run({"-N2", Upload});
    EXPECT_EQ(run.exitCode, BadMapExitCode) << entry;
    EXPECT_TRUE(Contains(run.output, "Veltrane: VELTRANE_DRIVES: the entry " + fault)) << run.output;
    EXPECT_FALSE(Contains(run.output, "\x1b[")) << "no status window: " << entry;
    EXPECT_FALSE(fs::exists(root_ / "bin" / "VELTRANE.LOG")) << entry;
  }
}

TEST_F(DriveMapRunTest, UploadRunWithABadMapFailsTheUploadWhereTheBoardLooks) {
  BoardWithUpload();
  // The upload batch in the board's folder, the upload by its host path.
  ChildRun run = Run({"-N2", Host(Upload).string()});
  EXPECT_EQ(run.exitCode, BadMapExitCode);
  EXPECT_EQ(ReadText(ScanFileBad(2)), "NEWGAME.ZIP did not pass scan!\r\n");
  EXPECT_TRUE(Contains(run.output, "SCANFILE.BAD")) << run.output;
  NothingElseTouched();

  // By its DOS path, the node switch written with "/".
  fs::remove(ScanFileBad(2));
  run = Run({"/N3", Upload});
  EXPECT_EQ(run.exitCode, BadMapExitCode);
  EXPECT_EQ(ReadText(ScanFileBad(3)), "NEWGAME.ZIP did not pass scan!\r\n");
  EXPECT_FALSE(fs::exists(ScanFileBad(2)));

  // Started in the node work folder itself.
  fs::remove(ScanFileBad(3));
  cwd_ = Host("C:\\WC\\WCWORK\\NODE2");
  run = Run({Host(Upload).string()});
  EXPECT_EQ(run.exitCode, BadMapExitCode);
  EXPECT_EQ(ReadText(ScanFileBad(2)), "NEWGAME.ZIP did not pass scan!\r\n");
  NothingElseTouched();
}

TEST_F(DriveMapRunTest, WithoutACallerOnlineNothingIsWritten) {
  BoardWithUpload();
  // Node 1 has no DOOR.SYS; no file name: nothing to report either.
  for (const std::vector<std::string>& parameters : {std::vector<std::string>{"-N1", Upload},
                                                      std::vector<std::string>{"-N2"}}) {
    const ChildRun run = Run(parameters);
    EXPECT_EQ(run.exitCode, BadMapExitCode);
    for (int node : {1, 2, 3}) EXPECT_FALSE(fs::exists(ScanFileBad(node))) << node;
  }
  NothingElseTouched();
}

TEST_F(DriveMapRunTest, NewLogNamedByALowerCaseHostPathIsOneFileEveryRun) {
  StoreConfig();
  MakeBoard();
  const fs::path logs = root_ / "c" / "logs";
  fs::create_directories(logs);
  for (int run = 1; run <= 3; ++run)
    EXPECT_EQ(Run({"-L" + (logs / "upload.log").string()}, {QuitRunScreen()}).exitCode, 0) << run;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(logs)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"upload.log"});
  const std::string log = ReadText(logs / "upload.log");
  size_t headers = 0;
  for (size_t at = log.find("Veltrane  3.02 "); at != std::string::npos; at = log.find("Veltrane  3.02 ", at + 1))
    ++headers;
  EXPECT_EQ(headers, 3u) << log;
}

}  // namespace
}  // namespace entry_test
