// The path check, the drive check and display, and the PATH look-up, on
// real folders through the drive map.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/environment_override.h"
#include "screens/setup_checks.h"
#include "screens_folder.h"

namespace {

using namespace screens;
using screens_test::FolderTest;
namespace fs = std::filesystem;

// This fixture adds nothing to FolderTest. Each test gets a fresh folder, and its drive map and
// current directory are put back afterwards.
class SetupChecks : public FolderTest {};

TEST_F(SetupChecks, PathCheckWantsAnExistingFolderAndLeavesTheCurrentDirectory) {
  // Drive C is mapped to the temporary folder. The folders on disk are lower case, while the texts
  // checked are DOS-style upper case.
  fs::create_directories(root_ / "bbs" / "logs");
  platform::SetDriveMap("C=" + root_.string());
  fs::current_path(root_ / "bbs");
  struct Case {
    const char* text;
    std::string_view message;
  };
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {"C:\\BBS\\LOGS\\VELTRANE.LOG", ""},  // the host folder is lower case
      {"C:\\BBS\\VELTRANE.LOG", ""},
      {"C:\\VELTRANE.LOG", ""},  // the drive's root
      {"LOGS\\VELTRANE.LOG", ""},  // relative to the current directory
      {"C:\\BBS\\NOPE\\VELTRANE.LOG", PathNotFoundMessage},
      {"VELTRANE.LOG", PathNotFoundMessage},  // a bare name has no folder part
      {"Q:\\BBS\\VELTRANE.LOG", PathNotFoundMessage},  // unmapped drive
  };
  for (const Case& c : cases) {
    // CheckPath returns an empty message when the folder part of the name exists. The current
    // directory is compared after every case, including failures, so a check must never leave it
    // changed.
    EXPECT_EQ(CheckPath(c.text), c.message) << c.text;
    EXPECT_EQ(fs::current_path(), root_ / "bbs") << c.text;
  }
  // A plain file where the folder should be.
  WriteFile(root_ / "bbs" / "file", "x");
  // A regular file standing where a folder belongs fails the check, the same as a missing folder.
  EXPECT_EQ(CheckPath("C:\\BBS\\FILE\\VELTRANE.LOG"), PathNotFoundMessage);
  // A text that names the folder itself.
  for (const Case& c : {Case{"", ""}, Case{"C:\\BBS\\LOGS", ""}, Case{"C:\\BBS\\LOGS\\", ""}, Case{"C:\\", ""},
                        Case{"LOGS", ""}, Case{"C:\\BBS\\NOPE", PathNotFoundMessage},
                        Case{"C:\\BBS\\FILE", PathNotFoundMessage}}) {
    // CheckFolderPath treats the whole text as a folder. A trailing backslash, the drive root, a
    // relative name and an empty text all pass.
    EXPECT_EQ(CheckFolderPath(c.text), c.message) << c.text;
    EXPECT_EQ(fs::current_path(), root_ / "bbs") << c.text;
  }
}

TEST_F(SetupChecks, DriveClassesAndMessages) {
  fs::create_directories(root_ / "c");
  // X is mapped to a folder that does not exist. It is reported the same way as a drive letter
  // that is not mapped at all.
  std::string map = "C=" + root_.string() + "/c;X=" + root_.string() + "/missing";
  const bool haveShm = fs::is_directory("/dev/shm");
  // R is added only where /dev/shm exists, and it must be described as a Ram Disk.
  if (haveShm) map += ";R=/dev/shm";
  platform::SetDriveMap(map);
  struct Case {
    char letter;
    std::string_view text;
    std::string_view check;
  };
  // TypeText is padded to 30 characters. A character that is not a drive letter, such as '1', gets
  // DriveNotFoundMessage instead of InvalidDriveMessage.
  std::vector<Case> cases = {
      {'C', "Hard Disk                     ", ""},
      {'Q', "Invalid or Drive Not Ready    ", InvalidDriveMessage},  // not mapped
      {'X', "Invalid or Drive Not Ready    ", InvalidDriveMessage},  // its folder is missing
      {'1', "Invalid or Drive Not Ready    ", DriveNotFoundMessage},
  };
  if (haveShm) cases.push_back({'R', "Ram Disk                      ", ""});
  for (const Case& c : cases) {
    DriveDisplay d;
    // FreeBytes is preset to 123. That shows ReadDriveDisplay sets it for every drive: 0 for a bad
    // drive and a positive count for a good one.
    d.FreeBytes = 123;
    ReadDriveDisplay(c.letter, d);
    EXPECT_EQ(d.TypeText, c.text) << c.letter;
    EXPECT_EQ(CheckDrive(c.letter), c.check) << c.letter;
    if (c.check.empty()) {
      EXPECT_GT(d.FreeBytes, 0) << c.letter;
    } else {
      EXPECT_EQ(d.FreeBytes, 0) << c.letter;
    }
  }
}

TEST_F(SetupChecks, ProgramLookUpFindsNamesIgnoringCaseAlongThePath) {
  const fs::path tools = root_ / "tools";
  WriteFile(tools / "pkzip.exe", "#!/bin/sh\n");
  // owner_all makes the file executable. notexec.exe is not, so it is not counted as found even
  // though it exists.
  fs::permissions(tools / "pkzip.exe", fs::perms::owner_all);
  WriteFile(tools / "notexec.exe", "x");
  WriteFile(root_ / "here" / "local.exe", "#!/bin/sh\n");
  fs::permissions(root_ / "here" / "local.exe", fs::perms::owner_all);
  platform::SetDriveMap("C=" + root_.string());
  fs::current_path(root_ / "here");
  platform::EnvironmentOverride env;
  // The first PATH entry does not exist and must be skipped. The files on disk are lower case
  // while the names asked for are upper case.
  env.Set("PATH", "/nonexistent:" + tools.string());
  EXPECT_TRUE(ProgramOnPath("PKZIP.EXE"));
  EXPECT_TRUE(ProgramOnPath("LOCAL.EXE"));  // the current directory
  // A full DOS name is resolved through the drive map and is not searched along PATH.
  EXPECT_TRUE(ProgramOnPath("C:\\TOOLS\\PKZIP.EXE"));
  EXPECT_FALSE(ProgramOnPath("NOTEXEC.EXE"));
  EXPECT_FALSE(ProgramOnPath("NOSUCH.EXE"));
  EXPECT_FALSE(ProgramOnPath(""));
}

}  // namespace
