// The spellings of a name in a folder: in a large folder whose read is not
// kept, a short name's spellings are asked for one by one rather than the
// folder read, and the answer is the one the folder's listing gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "other_process.h"
#include "platform/dos_names.h"
#include "platform/dos_path_text.h"
#include "platform/folder_names.h"

namespace {

namespace stdfs = std::filesystem;
using platform::names::FolderHostNames;
using platform::names::FolderRead;
using platform::names::HostNamesLike;
using platform::names::LastFolderRead;

class NameSpellings : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = stdfs::path(::testing::TempDir()) / ("vt_spellings_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    stdfs::remove_all(root_);
    stdfs::create_directories(root_);
  }
  void TearDown() override { stdfs::remove_all(root_); }

  void Touch(const std::string& name) const { std::ofstream(root_ / name) << "x"; }
  void Fill(int count) const {
    char name[32];
    for (int i = 0; i < count; ++i) {
      std::snprintf(name, sizeof name, "F%04d.DAT", i);
      Touch(name);
    }
  }
  // What the folder's listing says: the entries equal to `name` but for case.
  std::vector<std::string> Listed(const std::string& name) const {
    std::vector<std::string> alike;
    for (const auto& e : stdfs::directory_iterator(root_)) {
      const std::string host = e.path().filename().string();
      if (platform::names::EqualNoCase(host, name)) alike.push_back(host);
    }
    std::sort(alike.begin(), alike.end());
    return alike;
  }
  // The spellings found, and whether the folder was read to find them.
  std::vector<std::string> Like(const std::string& name, bool& read) const {
    (void)FolderHostNames((root_ / "none").string());  // leaves "failed" as the last read
    std::vector<std::string> alike;
    EXPECT_TRUE(HostNamesLike(root_.string(), name, alike)) << name;
    read = LastFolderRead() != FolderRead::Failed;
    return alike;
  }

  stdfs::path root_;
};

TEST_F(NameSpellings, InALargeFolderTheyAreAskedForAndAreThoseListed) {
  Fill(2000);
  Touch("foo.txt");
  Touch("FOO.TXT");
  Touch("Foo.Txt");
  Touch("foo.txx");
  stdfs::create_directory(root_ / "fOO.txt");
  stdfs::create_symlink(root_ / "nowhere", root_ / "FoO.TXT");  // a link that leads nowhere is an entry too

  struct Case {
    const char* name;
    bool askedFor;
  };
  // Folders of a file system this program does not know (a network share)
  // are always read.
  const bool asks = platform::names::GlanceAtFolder(root_.string()).entries > 0;
  // The folder is read for the names of too many spellings (and kept, so
  // those come last); "." and ".." are no entries.
  for (const Case& c : {Case{"FOO.TXT", true}, Case{"foo.txt", true}, Case{"NONE.TXT", true}, Case{"F0042.DAT", true},
                        Case{"12345.$$$", true}, Case{"..", false}, Case{"A_NAME_OF_MANY_LETTERS.TXT", false}}) {
    bool read = false;
    EXPECT_EQ(Like(c.name, read), Listed(c.name)) << c.name;
    if (asks && c.askedFor) {
      EXPECT_FALSE(read) << c.name;
    }
  }
  bool read = false;
  EXPECT_EQ(Like("FOO.TXT", read).size(), 5u);
}

TEST_F(NameSpellings, AFolderOfFewEntriesIsRead) {
  Touch("foo.txt");
  bool read = false;
  EXPECT_EQ(Like("FOO.TXT", read), std::vector<std::string>{"foo.txt"});
  EXPECT_TRUE(read);
}

// Asked for one by one, nothing is kept: what another process does just
// before is always seen.
TEST_F(NameSpellings, AnotherProcessChangesAreSeenAtOnce) {
  Fill(2000);
  bool read = false;
  EXPECT_TRUE(Like("UPL.ZIP", read).empty());
  fs_test::InOtherProcess([&] { Touch("upl.zip"); });
  EXPECT_EQ(Like("UPL.ZIP", read), std::vector<std::string>{"upl.zip"});
  fs_test::InOtherProcess([&] { stdfs::rename(root_ / "upl.zip", root_ / "Upl.Zip"); });
  EXPECT_EQ(Like("UPL.ZIP", read), std::vector<std::string>{"Upl.Zip"});
  if (platform::names::GlanceAtFolder(root_.string()).entries > 0) {
    EXPECT_FALSE(read);
  }
}

}  // namespace
