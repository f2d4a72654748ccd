// DOS look-ups follow what other processes do to a folder at once: another
// node's new name, its case, its removal; and names without letters, which
// have one spelling only, are found or not without a look at the folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "other_process.h"
#include "platform/dos_fs.h"

namespace {

namespace stdfs = std::filesystem;

using fs_test::InOtherProcess;

class OtherProcessNames : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = stdfs::path(::testing::TempDir()) /
            ("vt_other_names_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    stdfs::remove_all(root_);
    stdfs::create_directories(root_ / "up");
    platform::SetDriveMap("C=" + root_.string());
  }
  void TearDown() override {
    platform::SetDriveMap("C=/");
    stdfs::remove_all(root_);
  }
  std::string Host(const std::string& dos) {
    std::string host;
    EXPECT_EQ(platform::DosToHost(dos, host), platform::DosOk);
    return host;
  }

  stdfs::path root_;
};

TEST_F(OtherProcessNames, ALookUpSeesWhatAnotherProcessJustDid) {
  const stdfs::path up = root_ / "up";
  EXPECT_FALSE(platform::FileExists("C:\\UP\\UPL00001.$$$"));
  InOtherProcess([&] { std::ofstream(up / "upl00001.$$$") << "x"; });
  EXPECT_TRUE(platform::FileExists("C:\\UP\\UPL00001.$$$"));
  EXPECT_EQ(Host("C:\\UP\\UPL00001.$$$"), (up / "upl00001.$$$").string());
  InOtherProcess([&] { stdfs::rename(up / "upl00001.$$$", up / "Upl00001.$$$"); });
  EXPECT_EQ(Host("C:\\UP\\UPL00001.$$$"), (up / "Upl00001.$$$").string());
  InOtherProcess([&] { stdfs::remove(up / "Upl00001.$$$"); });
  EXPECT_FALSE(platform::FileExists("C:\\UP\\UPL00001.$$$"));
  // A name not there resolves to itself, in the folder the path names.
  EXPECT_EQ(Host("C:\\UP\\UPL00001.$$$"), (up / "UPL00001.$$$").string());
  EXPECT_EQ(Host("C:\\up\\NEW\\A.TXT"), (up / "NEW" / "A.TXT").string());
}

TEST_F(OtherProcessNames, NamesWithoutLettersHaveOneSpelling) {
  std::ofstream(root_ / "up" / "12345.678") << "x";
  EXPECT_TRUE(platform::FileExists("C:\\UP\\12345.678"));
  EXPECT_FALSE(platform::FileExists("C:\\UP\\12345.679"));
  EXPECT_EQ(Host("C:\\UP\\$$$"), (root_ / "up" / "$$$").string());
  // A letter anywhere in the path's last name still matches any case.
  std::ofstream(root_ / "up" / "1234a.678") << "x";
  EXPECT_TRUE(platform::FileExists("C:\\UP\\1234A.678"));
}

}  // namespace
