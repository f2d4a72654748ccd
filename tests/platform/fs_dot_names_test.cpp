// Host names made of dots only: a DOS path reads "..." as the folder it is
// in, so such a file is reached through an alias instead.
#include <vector>

#include "fs_fixture.h"
#include "platform/dos_names.h"

namespace fs_test {
namespace {

using namespace platform;

class DotNames : public FsTest {};

TEST_F(DotNames, FileOfDotsOnlyIsReachedThroughItsAlias) {
  Write(C("up/..."), "three dots");
  Write(C("up/...."), "four dots");
  Write(C("up/a.zip"), "a");
  std::vector<DirEntry> entries;
  ASSERT_EQ(FindFiles("C:\\UP\\*.*", AttrAnyFile, entries), DosOk);
  ASSERT_EQ(entries.size(), 3u);
  for (const DirEntry& e : entries) {
    std::string host;
    ASSERT_EQ(DosToHost("C:\\UP\\" + e.name, host), DosOk) << e.name;
    EXPECT_NE(host, C("up")) << e.name << " names the folder, not the file";
    EXPECT_FALSE(stdfs::is_directory(host)) << e.name;
    std::string dos;
    ASSERT_TRUE(HostToDos(host, dos));
    EXPECT_EQ(dos, "C:\\UP\\" + e.name);
  }
  std::string host;
  ASSERT_EQ(DosToHost("C:\\UP\\" + names::DosNameIn(C("up"), "..."), host), DosOk);
  EXPECT_EQ(Read(host), "three dots");
}

}  // namespace
}  // namespace fs_test
