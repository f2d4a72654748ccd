// Folder reads kept between look-ups: every change another process makes is
// seen at the next look-up, and an unchanged folder is not read again.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos_fs.h"
#include "platform/folder_names.h"

namespace {

namespace stdfs = std::filesystem;
using platform::names::FolderHostNames;
using platform::names::FolderRead;
using platform::names::LastFolderRead;

// A change made by another process, as another node would make it.
void InOtherProcess(const std::function<void()>& change) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    change();
    std::_Exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

std::vector<std::string> Names(const std::string& dir) {
  const platform::names::HostNames names = FolderHostNames(dir);
  return names ? *names : std::vector<std::string>{"<unreadable>"};
}

class KeptFolderReads : public ::testing::Test {
 protected:
  void SetUp() override {
    // tmpfs when there is one, else the test folder: both are watched.
    const stdfs::path base = stdfs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0
                                 ? stdfs::path("/dev/shm")
                                 : stdfs::path(::testing::TempDir());
    root_ = base / ("vt_folder_names_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    stdfs::remove_all(root_);
    stdfs::create_directories(root_ / "up");
    dir_ = (root_ / "up").string();
  }
  void TearDown() override {
    platform::SetDriveMap("C=/");
    stdfs::remove_all(root_);
  }
  void Touch(const std::string& name) const { std::ofstream(root_ / "up" / name) << "x"; }
  // Whether this folder's file system is one whose reads are kept.
  bool Watched() {
    (void)FolderHostNames(dir_);
    return LastFolderRead() == FolderRead::ReadAndKept || LastFolderRead() == FolderRead::Kept;
  }

  stdfs::path root_;
  std::string dir_;
};

TEST_F(KeptFolderReads, AnUnchangedFolderIsReadOnce) {
  Touch("B.ZIP");
  Touch("a.txt");
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"B.ZIP", "a.txt"}));
  if (!Watched()) GTEST_SKIP() << "this file system is read every time";
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"B.ZIP", "a.txt"}));
  EXPECT_EQ(LastFolderRead(), FolderRead::Kept);
}

TEST_F(KeptFolderReads, EveryChangeByAnotherProcessIsSeenAtTheNextLookUp) {
  Touch("OLD.ZIP");
  Touch("GONE.ZIP");
  (void)Names(dir_);
  (void)Names(dir_);
  const stdfs::path up = root_ / "up";
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> after;
  };
  const std::vector<Step> steps = {
      {"create", [&] { std::ofstream(up / "new.zip") << "x"; }, {"GONE.ZIP", "OLD.ZIP", "new.zip"}},
      {"delete", [&] { stdfs::remove(up / "GONE.ZIP"); }, {"OLD.ZIP", "new.zip"}},
      {"rename within", [&] { stdfs::rename(up / "OLD.ZIP", up / "OLD.$$$"); }, {"OLD.$$$", "new.zip"}},
      {"move out", [&] { stdfs::rename(up / "new.zip", root_ / "new.zip"); }, {"OLD.$$$"}},
      {"move in", [&] { stdfs::rename(root_ / "new.zip", up / "back.zip"); }, {"OLD.$$$", "back.zip"}},
      {"folder", [&] { stdfs::create_directory(up / "SUB"); }, {"OLD.$$$", "SUB", "back.zip"}},
      {"link", [&] { stdfs::create_hard_link(up / "back.zip", up / "LINK.ZIP"); },
       {"LINK.ZIP", "OLD.$$$", "SUB", "back.zip"}},
      {"swap", [&] { ASSERT_EQ(::renameat2(AT_FDCWD, (up / "OLD.$$$").c_str(), AT_FDCWD, (up / "SUB").c_str(),
                                           RENAME_EXCHANGE), 0); },
       {"LINK.ZIP", "OLD.$$$", "SUB", "back.zip"}},
      {"rename over", [&] { stdfs::rename(up / "SUB", up / "back.zip"); }, {"LINK.ZIP", "OLD.$$$", "back.zip"}},
      {"make and remove", [&] { std::ofstream(up / "tmp") << "x"; stdfs::remove(up / "tmp"); },
       {"LINK.ZIP", "OLD.$$$", "back.zip"}},
  };
  const bool watched = Watched();
  for (const Step& step : steps) {
    InOtherProcess(step.change);
    EXPECT_EQ(Names(dir_), step.after) << step.what;
    // Brought up to date from what the kernel reported, not read again.
    if (watched) {
      EXPECT_EQ(LastFolderRead(), FolderRead::Kept) << step.what;
    }
    EXPECT_EQ(Names(dir_), step.after) << step.what << ", asked again";
  }
}

TEST_F(KeptFolderReads, APathThatNowNamesAnotherFolderIsReadAgain) {
  Touch("FIRST.ZIP");
  (void)Names(dir_);
  (void)Names(dir_);
  InOtherProcess([&] {
    stdfs::rename(root_ / "up", root_ / "old");
    stdfs::create_directory(root_ / "up");
    std::ofstream(root_ / "up" / "SECOND.ZIP") << "x";
  });
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"SECOND.ZIP"});
  // The old folder's changes no longer count for this path, nor its name.
  InOtherProcess([&] { std::ofstream(root_ / "old" / "THIRD.ZIP") << "x"; });
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"SECOND.ZIP"});
  EXPECT_EQ(Names((root_ / "old").string()), (std::vector<std::string>{"FIRST.ZIP", "THIRD.ZIP"}));
}

TEST_F(KeptFolderReads, MoreFoldersThanAreKeptStayRight) {
  std::vector<std::string> dirs;
  for (int i = 0; i < 80; ++i) {
    dirs.push_back((root_ / ("d" + std::to_string(i))).string());
    stdfs::create_directory(dirs.back());
  }
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < dirs.size(); ++i) {
      InOtherProcess([&] { std::ofstream(dirs[i] + "/F" + std::to_string(round)) << "x"; });
      std::vector<std::string> expected;
      for (int r = 0; r <= round; ++r) expected.push_back("F" + std::to_string(r));
      ASSERT_EQ(Names(dirs[i]), expected) << dirs[i];
      ASSERT_EQ(Names(dirs[(i * 7) % dirs.size()]).size(), (i * 7) % dirs.size() <= i ? round + 1u : round + 0u);
    }
  }
}

TEST_F(KeptFolderReads, FoldersTheKernelCannotWatchWhollyAreReadEachTime) {
  const std::vector<std::string> first = Names("/proc/self/fd");
  EXPECT_EQ(LastFolderRead(), FolderRead::ReadUnkept);
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(FolderHostNames((root_ / "missing").string()), nullptr);
  EXPECT_EQ(LastFolderRead(), FolderRead::Failed);
}

// What the DOS view answers follows too: a case twin another node makes
// after a look-up found nothing is found at the next one.
TEST_F(KeptFolderReads, ADosLookUpSeesANameAnotherProcessJustMade) {
  platform::SetDriveMap("C=" + root_.string());
  EXPECT_FALSE(platform::FileExists("C:\\UP\\UPL00001.$$$"));
  EXPECT_FALSE(platform::FileExists("C:\\UP\\UPL00001.$$$"));
  InOtherProcess([&] { std::ofstream(root_ / "up" / "upl00001.$$$") << "x"; });
  EXPECT_TRUE(platform::FileExists("C:\\UP\\UPL00001.$$$"));
  InOtherProcess([&] { stdfs::rename(root_ / "up" / "upl00001.$$$", root_ / "up" / "Upl00001.$$$"); });
  std::string host;
  ASSERT_EQ(platform::DosToHost("C:\\UP\\UPL00001.$$$", host), platform::DosOk);
  EXPECT_EQ(host, (root_ / "up" / "Upl00001.$$$").string());
  InOtherProcess([&] { stdfs::remove(root_ / "up" / "Upl00001.$$$"); });
  EXPECT_FALSE(platform::FileExists("C:\\UP\\UPL00001.$$$"));
}

}  // namespace

namespace {

// Open handles of this process on a path (a removed folder shows as
// "PATH (deleted)").
int HandlesOn(const std::string& path) {
  int count = 0;
  for (const auto& e : stdfs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = stdfs::read_symlink(e.path(), ec).string();
    if (!ec && target.rfind(path, 0) == 0) ++count;
  }
  return count;
}

TEST_F(KeptFolderReads, AFolderRemovedThroughTheDosViewIsLetGo) {
  platform::SetDriveMap("C=" + root_.string());
  Touch("A.ZIP");
  EXPECT_FALSE(platform::FileExists("C:\\UP\\B.ZIP"));  // reads and keeps UP
  stdfs::remove(root_ / "up" / "A.ZIP");
  ASSERT_EQ(platform::RemoveDirectory("C:\\UP"), platform::DosOk);
  EXPECT_EQ(HandlesOn(dir_), 0);
  stdfs::create_directory(root_ / "up");
  InOtherProcess([&] { std::ofstream(root_ / "up" / "b.zip") << "x"; });
  EXPECT_TRUE(platform::FileExists("C:\\UP\\B.ZIP"));
}

}  // namespace
