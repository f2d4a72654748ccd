// Work directories: names from the time of day, a fresh name whenever the
// formed one is taken, and removal of the whole tree with the members'
// oldest or youngest time stamp.
#include "app/work_directory.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "steps_fixture.h"

namespace steps_test {
namespace {

class WorkDirectory : public StepsTest {};

TEST_F(WorkDirectory, NameIsFormedFromTheTimeOfDay) {
  struct Case {
    int h, m, s;
    const char* name;
  } cases[] = {{12, 34, 5, "x12345x"}, {9, 0, 0, "x9000x"}, {0, 0, 0, "x0x"}, {23, 59, 59, "x23649x"},
               {12, 1, 0, "x12010x"},  {12, 0, 10, "x12010x"}};
  for (const Case& c : cases) EXPECT_EQ(app::WorkDirectoryName(c.h, c.m, c.s), c.name);
}

TEST_F(WorkDirectory, TakenNamesAreNeverShared) {
  platform::SetTestNow(std::time(nullptr));
  const platform::LocalTime now = platform::Now();
  const std::string base = app::WorkDirectoryName(now.hour, now.minute, now.second);

  const std::string first = app::MakeWorkDirectory();
  EXPECT_EQ(first, "W:\\" + base);
  // A file of the next name is in the way too.
  Write(host_ / "w" / (base + "A"), "not a folder");
  const std::string second = app::MakeWorkDirectory();
  EXPECT_EQ(second, "W:\\" + base + "B");
  EXPECT_TRUE(platform::DirectoryExists(first));
  EXPECT_TRUE(platform::DirectoryExists(second));
  // Every variant taken: the numbered ones follow.
  for (char c = 'C'; c <= 'Z'; ++c) fs::create_directory(host_ / "w" / (base + c));
  EXPECT_EQ(app::MakeWorkDirectory(), "W:\\" + base + ".1");
}

TEST_F(WorkDirectory, ClearRemovesTheWholeTreeAndCollectsStamps) {
  const uint32_t oldest = platform::PackStamp(1991, 5, 4, 10, 0, 0);
  const uint32_t middle = platform::PackStamp(1992, 1, 1, 0, 0, 0);
  const uint32_t youngest = platform::PackStamp(1993, 2, 3, 4, 5, 6);
  // Files at the top, deep down, in a folder DOS shows as hidden, and an
  // empty folder.
  auto fill = [&](const std::string& dir) {
    const fs::path host = Host(dir);
    Write(host / "A.TXT", "a");
    Write(host / "B.TXT", "b");
    Write(host / "SUB" / "DEEP" / "C.TXT", "c");
    Write(host / ".hidden" / "D.TXT", "d");
    fs::create_directories(host / "EMPTY");
    ASSERT_EQ(platform::SetFileStamp(dir + "\\A.TXT", middle), 0);
    ASSERT_EQ(platform::SetFileStamp(dir + "\\B.TXT", youngest), 0);
    ASSERT_EQ(platform::SetFileStamp(dir + "\\SUB\\DEEP\\C.TXT", oldest), 0);
    ASSERT_EQ(platform::SetFileStamp(dir + "\\.hidden\\D.TXT", oldest + 1), 0);
  };

  struct Case {
    config::TimeStamp option;
    uint32_t start, expected;
  } cases[] = {{config::TimeStamp::Oldest, 2147483646u, oldest},
               {config::TimeStamp::Youngest, 0, youngest},
               {config::TimeStamp::Keep, 77, 77},
               {config::TimeStamp::Current, 77, 77}};
  for (const Case& c : cases) {
    const std::string dir = app::MakeWorkDirectory();
    ASSERT_FALSE(dir.empty());
    fill(dir);
    config::Config.TimeStampOption = c.option;
    uint32_t stamp = c.start;
    app::ClearWorkDirectory(dir, stamp);
    EXPECT_EQ(stamp, c.expected) << "option " << int(c.option);
  }
  EXPECT_EQ(WorkDriveEntries(), 0u);
  // The start-up directory is current again.
  EXPECT_EQ(platform::CurrentDirectory(), "T:\\");
}

TEST_F(WorkDirectory, NamesDifferingOnlyInCaseAreAllRemoved) {
  // An archive made on another system may hold both; DOS sees one of each
  // pair under an alias.
  const std::string dir = app::MakeWorkDirectory();
  for (const char* name : {"file_id.diz", "FILE_ID.DIZ", "File_Id.Diz", "sub/a.txt", "SUB/A.TXT"})
    Write(Host(dir) / name, name);
  uint32_t stamp = 0;
  app::ClearWorkDirectory(dir, stamp);
  EXPECT_EQ(WorkDriveEntries(), 0u);
}

TEST_F(WorkDirectory, EmptyNameClearsNothing) {
  Write(host_ / "w" / "KEEP.TXT", "k");
  uint32_t stamp = 5;
  status::SetLastStatusText("before");
  app::ClearWorkDirectory("", stamp);
  EXPECT_EQ(stamp, 5u);
  EXPECT_TRUE(fs::exists(host_ / "w" / "KEEP.TXT"));
}

// A run killed outright (here a process that made a work directory with a
// member in it) leaves it; the next run's start removes it and logs it.
TEST_F(WorkDirectory, TheDirectoryOfAKilledRunIsRemovedAndLogged) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t run = ::fork();
  if (run == 0) {
    const std::string dir = app::MakeWorkDirectory();
    const bool made = !dir.empty() && platform::MakeDirectory(dir + "\\SUB") == platform::DosOk;
    const char answer = made ? 'y' : 'n';
    if (::write(ready[1], &answer, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_EQ(answer, 'y');
  Write(host_ / "w" / "marker.txt", "the work drive's own file");

  app::RemoveAbandonedWorkDirectories();
  EXPECT_EQ(WorkDriveEntries(), 3u) << "a live run's directory is left alone";

  ::kill(run, SIGKILL);
  ::waitpid(run, nullptr, 0);
  app::RemoveAbandonedWorkDirectories();
  EXPECT_EQ(WorkDriveEntries(), 1u) << "only the work drive's own file stays";
  EXPECT_TRUE(Contains(LogText(), "Removed work directory W:\\X")) << LogText();
}

}  // namespace
}  // namespace steps_test
