// Folder reads kept between look-ups: every change another process makes is
// seen at the next look-up, however soon after the read, and an unchanged
// folder is not read again where its file system lets that be known.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "other_process.h"
#include "platform/folder_names.h"

namespace {

namespace stdfs = std::filesystem;
using platform::names::FolderHostNames;
using platform::names::FolderRead;
using platform::names::LastFolderRead;

using fs_test::InOtherProcess;

std::vector<std::string> Names(const std::string& dir) {
  const platform::names::HostNames names = FolderHostNames(dir);
  if (!names) return {"<unreadable>"};
  std::vector<std::string> sorted = *names;
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

class KeptFolderReads : public ::testing::Test {
 protected:
  void SetUp() override { root_ = MakeRoot(::testing::TempDir()); }
  void TearDown() override {
    for (const stdfs::path& m : mounted_) (void)std::system(("umount '" + m.string() + "' >/dev/null 2>&1").c_str());
    for (const stdfs::path& r : roots_) stdfs::remove_all(r);
  }
  stdfs::path MakeRoot(const stdfs::path& base) {
    const stdfs::path r = base / ("vt_folder_names_" + std::to_string(::getpid()) + "_" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    stdfs::remove_all(r);
    stdfs::create_directories(r / "up");
    roots_.push_back(r);
    return r;
  }
  std::string Up() const { return (root_ / "up").string(); }
  // A file system of `type` made in a file (with `options` for its mkfs)
  // and mounted at `mount`; false where this machine does not allow that.
  bool MakeAndMount(const std::string& type, const std::string& options, const stdfs::path& mount) {
    const stdfs::path image = root_ / (mount.filename().string() + ".img");
    stdfs::create_directories(mount);
    const std::string quiet = " >/dev/null 2>&1";
    const std::string mkfs = "mkfs." + type + " " + options + " '" + image.string() + "'" + quiet;
    if (::geteuid() != 0 || std::system(("truncate -s 320M '" + image.string() + "' && " + mkfs).c_str()) != 0 ||
        std::system(("mount -o loop '" + image.string() + "' '" + mount.string() + "'" + quiet).c_str()) != 0)
      return false;
    mounted_.push_back(mount);
    return true;
  }
  void Touch(const std::string& name) const { std::ofstream(root_ / "up" / name) << "x"; }
  // Whether this folder's file system lets a read be kept right after a change.
  bool KeptAtOnce() {
    (void)FolderHostNames(Up());
    return LastFolderRead() == FolderRead::ReadAndKept || LastFolderRead() == FolderRead::Kept;
  }

  stdfs::path root_;
  std::vector<stdfs::path> roots_;
  std::vector<stdfs::path> mounted_;  // file systems this test mounted
};

TEST_F(KeptFolderReads, AnUnchangedFolderIsReadOnce) {
  Touch("B.ZIP");
  Touch("a.txt");
  EXPECT_EQ(Names(Up()), (std::vector<std::string>{"B.ZIP", "a.txt"}));
  if (!KeptAtOnce()) GTEST_SKIP() << "this file system's times do not tell every change apart at once";
  EXPECT_EQ(Names(Up()), (std::vector<std::string>{"B.ZIP", "a.txt"}));
  EXPECT_EQ(LastFolderRead(), FolderRead::Kept);
}

// Every kind of change another process makes to `base`/up, each seen at the
// next look-up; where the read is kept, it is read again once and then kept.
void ExpectEveryChangeSeen(const stdfs::path& base) {
  const stdfs::path up = base / "up";
  stdfs::create_directories(up);
  std::ofstream(up / "OLD.ZIP") << "x";
  std::ofstream(up / "GONE.ZIP") << "x";
  (void)Names(up.string());
  const bool kept = LastFolderRead() == FolderRead::ReadAndKept;
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> after;
  };
  const std::vector<Step> steps = {
      {"create", [&] { std::ofstream(up / "new.zip") << "x"; }, {"GONE.ZIP", "OLD.ZIP", "new.zip"}},
      {"delete", [&] { stdfs::remove(up / "GONE.ZIP"); }, {"OLD.ZIP", "new.zip"}},
      {"rename within", [&] { stdfs::rename(up / "OLD.ZIP", up / "OLD.$$$"); }, {"OLD.$$$", "new.zip"}},
      {"move out", [&] { stdfs::rename(up / "new.zip", base / "new.zip"); }, {"OLD.$$$"}},
      {"move in", [&] { stdfs::rename(base / "new.zip", up / "back.zip"); }, {"OLD.$$$", "back.zip"}},
      {"folder", [&] { stdfs::create_directory(up / "SUB"); }, {"OLD.$$$", "SUB", "back.zip"}},
      {"link", [&] { stdfs::create_hard_link(up / "back.zip", up / "LINK.ZIP"); },
       {"LINK.ZIP", "OLD.$$$", "SUB", "back.zip"}},
      {"rename over", [&] { stdfs::rename(up / "OLD.$$$", up / "LINK.ZIP"); }, {"LINK.ZIP", "SUB", "back.zip"}},
      {"case", [&] { stdfs::rename(up / "back.zip", up / "BACK.ZIP"); }, {"BACK.ZIP", "LINK.ZIP", "SUB"}},
      {"folder removed", [&] { stdfs::remove(up / "SUB"); }, {"BACK.ZIP", "LINK.ZIP"}},
      {"make and remove", [&] { std::ofstream(up / "tmp") << "x"; stdfs::remove(up / "tmp"); },
       {"BACK.ZIP", "LINK.ZIP"}},
  };
  for (const Step& step : steps) {
    InOtherProcess(step.change);
    EXPECT_EQ(Names(up.string()), step.after) << base << ": " << step.what;
    if (kept) {
      EXPECT_EQ(LastFolderRead(), FolderRead::ReadAndKept) << base << ": " << step.what;
    }
    EXPECT_EQ(Names(up.string()), step.after) << base << ": " << step.what << ", asked again";
    if (kept) {
      EXPECT_EQ(LastFolderRead(), FolderRead::Kept) << base << ": " << step.what << ", asked again";
    }
  }
}

TEST_F(KeptFolderReads, EveryChangeByAnotherProcessIsSeenAtTheNextLookUp) {
  ExpectEveryChangeSeen(root_ / "here");
  if (stdfs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0) ExpectEveryChangeSeen(MakeRoot("/dev/shm"));
}

// The same on the other file systems a board's folders may lie on, each
// made in a file and mounted where this machine lets the test do that.
TEST_F(KeptFolderReads, EveryChangeIsSeenOnEachLocalFileSystem) {
  int tried = 0;
  for (const char* type : {"ext4", "xfs", "btrfs"}) {
    const stdfs::path mount = root_ / type;
    if (!MakeAndMount(type, "-q", mount)) continue;
    ++tried;
    ExpectEveryChangeSeen(mount);
  }
  if (tried == 0) GTEST_SKIP() << "no file system can be made and mounted here";
}

TEST_F(KeptFolderReads, APathThatNowNamesAnotherFolderIsReadAgain) {
  Touch("FIRST.ZIP");
  (void)Names(Up());
  (void)Names(Up());
  InOtherProcess([&] {
    stdfs::rename(root_ / "up", root_ / "old");
    stdfs::create_directory(root_ / "up");
    std::ofstream(root_ / "up" / "SECOND.ZIP") << "x";
  });
  EXPECT_EQ(Names(Up()), std::vector<std::string>{"SECOND.ZIP"});
  InOtherProcess([&] { std::ofstream(root_ / "old" / "THIRD.ZIP") << "x"; });
  EXPECT_EQ(Names(Up()), std::vector<std::string>{"SECOND.ZIP"});
  EXPECT_EQ(Names((root_ / "old").string()), (std::vector<std::string>{"FIRST.ZIP", "THIRD.ZIP"}));
}

TEST_F(KeptFolderReads, MoreFoldersThanAreKeptStayRight) {
  std::vector<std::string> dirs;
  for (int i = 0; i < 40; ++i) {
    dirs.push_back((root_ / ("d" + std::to_string(i))).string());
    stdfs::create_directory(dirs.back());
  }
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < dirs.size(); ++i) {
      InOtherProcess([&] { std::ofstream(dirs[i] + "/F" + std::to_string(round)) << "x"; });
      std::vector<std::string> expected;
      for (int r = 0; r <= round; ++r) expected.push_back("F" + std::to_string(r));
      ASSERT_EQ(Names(dirs[i]), expected) << dirs[i];
      const size_t other = (i * 7) % dirs.size();
      ASSERT_EQ(Names(dirs[other]).size(), other <= i ? round + 1u : round + 0u) << dirs[other];
    }
  }
}

// A folder of `base` changed just now is read every time, and so sees
// another process's change made within the same moment.
void ExpectJustChangedFolderNotKept(const stdfs::path& base) {
  const std::string dir = (base / "up").string();
  stdfs::create_directories(dir);
  std::ofstream(base / "up" / "A.ZIP") << "x";
  EXPECT_EQ(Names(dir), std::vector<std::string>{"A.ZIP"});
  EXPECT_EQ(LastFolderRead(), FolderRead::ReadUnkept);
  InOtherProcess([&] { std::ofstream(base / "up" / "a.zip") << "x"; });
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"A.ZIP", "a.zip"}));
}

// Where a folder's times only move with the clock's tick, another change
// within the same tick would leave its times as they are.
TEST_F(KeptFolderReads, AJustChangedFolderWhoseTimesMoveByTicksIsNotKept) {
  if (!stdfs::is_directory("/dev/shm") || ::access("/dev/shm", W_OK) != 0) GTEST_SKIP() << "no tmpfs";
  ExpectJustChangedFolderNotKept(MakeRoot("/dev/shm"));
}

// An ext4 made with small inodes keeps whole seconds only: there a change
// within the second of the read leaves the folder's times as they were.
TEST_F(KeptFolderReads, AFolderWithWholeSecondTimesChangedJustNowIsNotKept) {
  const stdfs::path mount = root_ / "seconds";
  if (!MakeAndMount("ext4", "-q -F -I 128", mount)) GTEST_SKIP() << "no ext4 of small inodes can be mounted here";
  ExpectJustChangedFolderNotKept(mount);
}

TEST_F(KeptFolderReads, FoldersOfOtherFileSystemsAreReadEachTime) {
  EXPECT_FALSE(Names("/proc/self/fd").empty());
  EXPECT_EQ(LastFolderRead(), FolderRead::ReadUnkept);
  EXPECT_EQ(FolderHostNames((root_ / "missing").string()), nullptr);
  EXPECT_EQ(LastFolderRead(), FolderRead::Failed);
  Touch("FILE");
  EXPECT_EQ(FolderHostNames((root_ / "up" / "FILE").string()), nullptr);
  EXPECT_EQ(LastFolderRead(), FolderRead::Failed);
}

}  // namespace
