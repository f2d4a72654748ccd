// Where a child program is looked for, and what counts as found.
#include <filesystem>
#include <string>
#include <vector>

#include "exec/program_search.h"
#include "exec_fixture.h"
#include "platform/child_process.h"
#include "platform/folder_claim.h"

namespace {

using exec_test::ExecTest;

// Some tests here change the working folder, and FindProgram looks there first, so each test's
// starting folder is put back afterwards.
class ProgramSearchTest : public ExecTest {
 protected:
  void SetUp() override {
    ExecTest::SetUp();
    savedCwd_ = std::filesystem::current_path();
  }
  void TearDown() override {
    // The working folder is restored before the base TearDown removes the drive, so the process
    // never sits in a deleted folder.
    std::filesystem::current_path(savedCwd_);
    ExecTest::TearDown();
  }
  std::filesystem::path savedCwd_;
};

// The folder "none" does not exist and is passed over. The first listed folder with a
// case-insensitive match wins: with a before b the result is a/tool.exe, and with b before a it is
// b/TOOL.EXE. An empty name is never found.
TEST_F(ProgramSearchTest, FoldersAreSearchedInOrderIgnoringCase) {
  Script("a/tool.exe", "exit 1\n");
  Script("b/TOOL.EXE", "exit 2\n");
  const std::vector<std::string> folders = {Host("none"), Host("a"), Host("b")};
  std::string found;
  ASSERT_TRUE(exec::FindProgram("TOOL.EXE", folders, found));
  EXPECT_EQ(found, Host("a/tool.exe"));
  ASSERT_TRUE(exec::FindProgram("Tool.Exe", {Host("b"), Host("a")}, found));
  EXPECT_EQ(found, Host("b/TOOL.EXE"));
  EXPECT_FALSE(exec::FindProgram("OTHER.EXE", folders, found));
  EXPECT_FALSE(exec::FindProgram("", folders, found));
}

// A plain file without execute permission and a folder that both match the name are skipped, so
// the search goes on to c.
TEST_F(ProgramSearchTest, OnlyExecutablePlainFilesCount) {
  WriteFile("a/TOOL.EXE", "not executable");
  std::filesystem::create_directories(dir_ / "b" / "TOOL.EXE");  // a folder of that name
  Script("c/tool.exe", "exit 0\n");
  std::string found;
  ASSERT_TRUE(exec::FindProgram("TOOL.EXE", {Host("a"), Host("b"), Host("c")}, found));
  EXPECT_EQ(found, Host("c/tool.exe"));
}

// Both spellings sit in one folder, and only the executable one counts.
TEST_F(ProgramSearchTest, AnExecutableBesideAPlainFileOfTheSameNameIsFound) {
  WriteFile("a/TOOL.EXE", "not executable");
  Script("a/tool.exe", "exit 0\n");
  std::string found;
  ASSERT_TRUE(exec::FindProgram("TOOL.EXE", {Host("a")}, found));
  EXPECT_EQ(found, Host("a/tool.exe"));
}

// The current folder is searched before the listed folders, and the result keeps the host spelling
// Tool.Exe.
TEST_F(ProgramSearchTest, TheNameAsGivenComesFirst) {
  Script("cwd/Tool.Exe", "exit 0\n");
  Script("a/TOOL.EXE", "exit 0\n");
  std::filesystem::current_path(dir_ / "cwd");
  std::string found;
  ASSERT_TRUE(exec::FindProgram("TOOL.EXE", {Host("a")}, found));
  EXPECT_EQ(found, Host("cwd/Tool.Exe"));
}

// A work folder holds what came out of an upload: nothing in it is started,
// whether found as the current folder, along the folders or by its path.
TEST_F(ProgramSearchTest, NothingInAWorkFolderIsStarted) {
  // Claiming T:\WORK marks it as a work folder. The folder is left, removed and then released at
  // the end of the test, so later tests start without the claim.
  ASSERT_TRUE(platform::MakeClaimedFolder("T:\\WORK"));
  Script("WORK/TOOL.EXE", "exit 0\n");
  Script("a/TOOL.EXE", "exit 0\n");
  std::filesystem::current_path(dir_ / "WORK");
  std::string found;
  // WORK is both the current folder and the first listed folder, yet the result comes from a.
  ASSERT_TRUE(exec::FindProgram("TOOL.EXE", {Host("WORK"), Host("a")}, found));
  EXPECT_EQ(found, Host("a/TOOL.EXE"));
  // A direct path into the work folder is refused, whether it is spelled as a DOS path or as a
  // host path.
  EXPECT_FALSE(exec::FindProgram("T:\\WORK\\TOOL.EXE", {}, found));
  EXPECT_FALSE(exec::FindProgram(Host("WORK/TOOL.EXE"), {}, found));
  std::filesystem::current_path(savedCwd_);
  std::filesystem::remove_all(dir_ / "WORK");
  platform::ReleaseFolderClaim("T:\\WORK");
}

// A DOS drive path is mapped to the host and matched ignoring case. The folder list is not
// consulted, so T:\OTHER\PKUNZIP.EXE fails even though a holds that name.
TEST_F(ProgramSearchTest, ANameWithAFolderIsOnlyTakenAsGiven) {
  Script("tools/pkunzip.exe", "exit 0\n");
  Script("a/PKUNZIP.EXE", "exit 0\n");
  std::string found;
  ASSERT_TRUE(exec::FindProgram("T:\\TOOLS\\PKUNZIP.EXE", {Host("a")}, found));
  EXPECT_EQ(found, Host("tools/pkunzip.exe"));
  ASSERT_TRUE(exec::FindProgram(Host("tools/pkunzip.exe"), {}, found));
  EXPECT_EQ(found, Host("tools/pkunzip.exe"));
  EXPECT_FALSE(exec::FindProgram("T:\\OTHER\\PKUNZIP.EXE", {Host("a")}, found));
}

TEST_F(ProgramSearchTest, OwnFolderThenPath) {
  // The expected order is the folder of the running executable, then each PATH entry in turn. p1
  // and p2 need not exist to be listed.
  exec_test::ScopedEnv path("PATH", Host("p1") + ":" + Host("p2"));
  const std::vector<std::string> folders = exec::ProgramFolders();
  ASSERT_EQ(folders.size(), 3u);
  EXPECT_EQ(folders[0], std::filesystem::canonical("/proc/self/exe").parent_path().string());
  EXPECT_EQ(folders[1], Host("p1"));
  EXPECT_EQ(folders[2], Host("p2"));
}

}  // namespace
