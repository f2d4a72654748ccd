// Claimed folders between real processes: the folder of a live process is
// never taken over, that of a process killed outright is, once.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "fs_fixture.h"
#include "platform/folder_claim.h"

namespace fs_test {
namespace {

class FolderClaimTest : public FsTest {
 protected:
  // A process that claims the folder, says so on a pipe and waits to be
  // killed.
  pid_t ClaimingProcess(const std::string& dosFolder) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      const char ok = platform::MakeClaimedFolder(dosFolder) ? 'y' : 'n';
      if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    if (::read(ready[0], &answer, 1) != 1 || answer != 'y') ADD_FAILURE() << "the folder was not claimed";
    ::close(ready[0]);
    return pid;
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : stdfs::directory_iterator(root_ / "c")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(FolderClaimTest, OnlyFoldersOfEndedProcessesAreTakenOver) {
  const pid_t live = ClaimingProcess("C:\\x1x");
  const pid_t killed = ClaimingProcess("C:\\x2x");
  ASSERT_GT(live, 0);
  ASSERT_GT(killed, 0);
  EXPECT_EQ(Entries(), (std::vector<std::string>{".x1x.veltrane-lock", ".x2x.veltrane-lock", "x1x", "x2x"}));
  EXPECT_TRUE(platform::TakeAbandonedFolders("C:\\").empty());

  ::kill(killed, SIGKILL);
  ::waitpid(killed, nullptr, 0);
  const std::vector<std::string> taken = platform::TakeAbandonedFolders("C:\\");
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(stdfs::path(taken[0]).string().substr(taken[0].size() - 3), "X2X");
  // Taken over: no other process takes it at the same time.
  EXPECT_TRUE(platform::TakeAbandonedFolders("C:\\").empty());
  ASSERT_EQ(platform::RemoveDirectory(taken[0]), platform::DosOk);
  platform::ReleaseFolderClaim(taken[0]);
  EXPECT_EQ(Entries(), (std::vector<std::string>{".x1x.veltrane-lock", "x1x"}));

  ::kill(live, SIGKILL);
  ::waitpid(live, nullptr, 0);
}

TEST_F(FolderClaimTest, AFolderNotWhollyRemovedKeepsItsLockFile) {
  ASSERT_TRUE(platform::MakeClaimedFolder("C:\\x3x"));
  Write(C("x3x/LEFT.TXT"), "left");
  platform::ReleaseFolderClaim("C:\\x3x");
  EXPECT_EQ(Entries(), (std::vector<std::string>{".x3x.veltrane-lock", "x3x"}));
  // A later run takes it over; once the folder is gone, so is the lock file.
  ASSERT_EQ(platform::TakeAbandonedFolders("C:\\").size(), 1u);
  stdfs::remove_all(C("x3x"));
  platform::ReleaseFolderClaim("C:\\X3X");
  EXPECT_TRUE(Entries().empty());
}

}  // namespace
}  // namespace fs_test
