// Host files whose names hold DOS wildcard characters: such a file is named
// by its alias, while a wildcard name that no file has stays a pattern.
#include "fs_fixture.h"

namespace fs_test {
namespace {

using namespace platform;

class HostWildcardName : public FsTest {};

TEST_F(HostWildcardName, ExistingFileIsItsAliasAndLeadsBack) {
  Write(C("up/x*y"), "star");
  Write(C("up/XAY"), "other");
  Write(C("up/what?.zip"), "question");
  for (const char* name : {"x*y", "what?.zip"}) {
    std::string dos;
    ASSERT_TRUE(HostToDos(C(std::string("up/") + name), dos)) << name;
    EXPECT_EQ(dos.find_first_of("*?"), std::string::npos) << name << " became the pattern " << dos;
    std::string host;
    ASSERT_EQ(DosToHost(dos, host), DosOk) << dos;
    EXPECT_EQ(host, C(std::string("up/") + name));
    // The same name the folder listing gives it.
    std::vector<DirEntry> entries;
    ASSERT_EQ(FindFiles(dos, AttrAnyFile, entries), DosOk) << dos;
    ASSERT_EQ(entries.size(), 1u) << dos;
  }
}

TEST_F(HostWildcardName, NameNothingHasStaysAPattern) {
  Write(C("up/a.zip"), "a");
  std::string dos;
  ASSERT_TRUE(HostToDos(C("up/*.zip"), dos));
  EXPECT_EQ(dos, "C:\\UP\\*.ZIP");
  ASSERT_TRUE(ToDosPath(C("up/?.zip"), dos));
  EXPECT_EQ(dos, "C:\\UP\\?.ZIP");
}

}  // namespace
}  // namespace fs_test
