// Second names, replacing a file in one step, and the processes that hold
// a file open.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "fs_fixture.h"

namespace fs_test {
namespace {

using namespace platform;

using FileReplaceTest = FsTest;

TEST_F(FileReplaceTest, LinkKeepsTheFileUnderASecondNameAndNeverReplaces) {
  Write(C("db/Allfiles.DAT"), "old");
  Write(C("db/taken.dat"), "taken");
  // LinkFile gives the file a second name, and both names read the same contents.
  ASSERT_EQ(LinkFile("C:\\DB\\ALLFILES.DAT", "C:\\DB\\ALLFILES.DA~"), DosOk);
  EXPECT_EQ(Read(C("db/ALLFILES.DA~")), "old");
  // A name that is already taken is refused, and its file keeps its contents.
  EXPECT_EQ(LinkFile("C:\\DB\\ALLFILES.DAT", "C:\\DB\\TAKEN.DAT"), DosAccessDenied);
  EXPECT_EQ(Read(C("db/taken.dat")), "taken");
  EXPECT_EQ(LinkFile("C:\\DB\\NONE.DAT", "C:\\DB\\NONE.DA~"), DosFileNotFound);
}

TEST_F(FileReplaceTest, ReplaceTakesTheOldFilesNameAndPlace) {
  Write(C("db/Allfiles.DAT"), "old");
  Write(C("db/ALLFILE$.DAT"), "new");
  // The ALLFILE$ file takes the place of Allfiles.DAT and leaves nothing under its own name.
  ASSERT_EQ(ReplaceFile("C:\\DB\\ALLFILE$.DAT", "C:\\DB\\ALLFILES.DAT"), DosOk);
  // The host name of the file replaced stays as it was spelled.
  EXPECT_EQ(Read(C("db/Allfiles.DAT")), "new");
  std::vector<std::string> names;
  for (const auto& entry : stdfs::directory_iterator(C("db"))) names.push_back(entry.path().filename().string());
  // Only one entry remains: the source name is gone and no second spelling of the target was made.
  EXPECT_EQ(names, std::vector<std::string>{"Allfiles.DAT"});
  // A target that does not exist yet is made.
  Write(C("db/ALLFILE$.IX"), "index");
  ASSERT_EQ(ReplaceFile("C:\\DB\\ALLFILE$.IX", "C:\\DB\\ALLFILES.IX"), DosOk);
  EXPECT_EQ(Read(C("db/ALLFILES.IX")), "index");
  EXPECT_EQ(ReplaceFile("C:\\DB\\NONE.DAT", "C:\\DB\\ALLFILES.DAT"), DosFileNotFound);
}

TEST_F(FileReplaceTest, ProcessesHoldingAFileAreFoundButNotThisOne) {
  Write(C("db/held.dat"), "x");
  Write(C("db/free.dat"), "y");
  std::ifstream own(C("db/held.dat"));  // this process's own handle does not count
  // ready tells the parent the child has opened the file; go tells the child it may exit and so
  // close it.
  int ready[2];
  int go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::ifstream held(C("db/held.dat"));
    char c = held ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(go[0], &c, 1);
    ::_exit(0);
  }
  char c = 0;
  // Waiting for the child's byte makes sure its handle is open before the look-up.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  std::vector<int> pids;
  ASSERT_EQ(ProcessesHoldingFile("C:\\DB\\HELD.DAT", pids), DosOk);
  EXPECT_NE(std::find(pids.begin(), pids.end(), child), pids.end());
  // The parent's own open handle is left out of the list.
  EXPECT_EQ(std::find(pids.begin(), pids.end(), static_cast<int>(::getpid())), pids.end());
  ASSERT_EQ(ProcessesHoldingFile("C:\\DB\\FREE.DAT", pids), DosOk);
  EXPECT_TRUE(pids.empty());
  EXPECT_EQ(ProcessesHoldingFile("C:\\DB\\NONE.DAT", pids), DosFileNotFound);
  ASSERT_EQ(::write(go[1], "x", 1), 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Once the child has exited and been reaped, no other process holds the file.
  ASSERT_EQ(ProcessesHoldingFile("C:\\DB\\HELD.DAT", pids), DosOk);
  EXPECT_TRUE(pids.empty());
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

}  // namespace
}  // namespace fs_test
