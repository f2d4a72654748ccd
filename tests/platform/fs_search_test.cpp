// Directory search and DOS wildcards.
#include <sys/stat.h>

#include <map>

#include "fs_fixture.h"

namespace fs_test {
namespace {

using namespace platform;

// Under the directory-search rules the base and the extension are matched apart, the extension
// being what follows the name's last dot; '*' fills the rest of its part, '?' matches one
// character or the end of the part, and a pattern without a dot matches only names without an
// extension.
TEST(DosWildcard, Patterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.*", "FOO.TXT", true},
      {"*.*", "README", true},  // with or without a dot
      {"*.*", ".PROFILE", true},
      {"*.*", "A.TAR.GZ", true},
      {"*.ZIP", "FOO.ZIP", true},
      {"*.zip", "foo.ZIP", true},  // case does not matter
      {"*.ZIP", "FOO.ZIPX", false},
      {"*.ZIP", "FOO", false},
      {"*.GZ", "A.TAR.GZ", true},  // the extension follows the last dot
      {"FOO.*", "FOO", true},
      {"FOO.*", "FOO.BAR", true},
      {"FOO.*", "FOOD.BAR", false},
      {"FOO", "FOO", true},
      {"FOO", "FOO.TXT", false},  // no dot: names without an extension
      {"*", "FOO", true},
      {"*", "FOO.TXT", false},
      {"FOO.", "FOO", true},
      {"F?O.TXT", "FOO.TXT", true},
      {"F?O.TXT", "FO.TXT", false},
      {"FOO?.TXT", "FOO.TXT", true},  // '?' at the end of the name matches nothing
      {"FOO?.TXT", "FOO1.TXT", true},
      {"FOO?.TXT", "FOO12.TXT", false},
      {"????????.???", "ANY.EX", true},
      {"???.T?T", "AB.TXT", true},
      {"A*Z.TXT", "ABC.TXT", true},  // '*' fills the rest of its part
      {"*A.TXT", "XYZ.TXT", true},
      {"X*.D??", "XYZ.DOC", true},
      {"X*.D??", "YZ.DOC", false},
      {"FILE_ID.DIZ", "file_id.diz", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosWildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

// Under the archivers' rules '*' also crosses dots, "*." matches only names without a dot, and '?'
// still takes one character or none.
TEST(ArchiverWildcard, Patterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "README", true},       {"*.*", "a.txt", true},         {"*.*", "x.tar.gz", true},
      {"*.TXT", "a.txt", true},      {"*.TXT", "a.txt.bak", false},  {"READ*.*", "readme", true},
      {"*", "noext", true},          {"DESC.SDI", "desc.sdi", true}, {"DESC.SDI", "DESC.SDIX", false},
      {"FOO?.TXT", "FOO.TXT", true}, {"FOO?.TXT", "FOO1.TXT", true}, {"FOO?.TXT", "FOO12.TXT", false},
      {"*.", "noext", true},         {"*.", "a.txt", false},         {"A*B.*", "axxb.c", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArchiverWildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

// The same patterns under the two rules: the archivers' is looser.
TEST(ArchiverWildcard, DiffersFromTheDirectorySearch) {
  struct Case {
    const char* pattern;
    const char* name;
    bool dos;
    bool archiver;
  } cases[] = {
      {"*", "FOO.TXT", false, true},         {"FOO", "FOO.TXT", false, false},
      {"FOO.*", "FOO.TAR.GZ", false, true},  {"A*Z.TXT", "ABC.TXT", true, false},
      {"*.ZIP", "foo.zip", true, true},      {"FOO?.TXT", "FOO.TXT", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosWildcardMatch(c.pattern, c.name), c.dos) << c.pattern << " vs " << c.name;
    EXPECT_EQ(ArchiverWildcardMatch(c.pattern, c.name), c.archiver) << c.pattern << " vs " << c.name;
  }
}

// Every search sees the same folder: three plain files, a read-only one, a dot-named file, two
// folders of which one is dot-named, and entries that are never listed.
class FindFilesTest : public FsTest {
 protected:
  void SetUp() override {
    FsTest::SetUp();
    Write(C("area/b.txt"), "bb");
    Write(C("area/A.txt"), "a");
    Write(C("area/readme"), "readme!");
    Write(C("area/ro.dat"), "r");
    // Leaving no write bit is what gives RO.DAT the read-only attribute.
    stdfs::permissions(C("area/ro.dat"), stdfs::perms::owner_read | stdfs::perms::group_read);
    Write(C("area/.hidden"), "h");
    stdfs::create_directories(C("area/Sub"));
    stdfs::create_directories(C("area/.git"));
    // Never reported: links (even to files inside) and special files.
    stdfs::create_symlink(C("area/b.txt"), C("area/link.txt"));
    stdfs::create_directory_symlink("/", C("area/rootlink"));
    // A named pipe with a .TXT name, so the *.TXT search shows that it is skipped.
    ASSERT_EQ(mkfifo(C("area/pipe.txt").c_str(), 0600), 0);
  }

  // Runs one search, checks its result code, and keeps only the names, in the order they were
  // returned.
  std::vector<std::string> Names(std::string_view pattern, uint8_t mask, uint16_t expect = DosOk) {
    std::vector<DirEntry> found;
    EXPECT_EQ(FindFiles(pattern, mask, found), expect) << pattern;
    std::vector<std::string> names;
    for (const auto& e : found) names.push_back(e.name);
    return names;
  }
};

TEST_F(FindFilesTest, AttributeMaskAndOrder) {
  using V = std::vector<std::string>;
  // Mask 0 still gives plain files, the read-only one included, and the listing is sorted by DOS
  // name.
  EXPECT_EQ(Names("C:\\AREA\\*.*", 0), (V{"A.TXT", "B.TXT", "README", "RO.DAT"}));
  EXPECT_EQ(Names("C:\\AREA\\*.*", AttrReadOnly | AttrArchive), (V{"A.TXT", "B.TXT", "README", "RO.DAT"}));
  // Each bit adds its own kind: the directory bit adds SUB, the hidden bit the dot-named file, and
  // only both together add .GIT, a dot-named folder.
  EXPECT_EQ(Names("C:\\AREA\\*.*", AttrDirectory), (V{"A.TXT", "B.TXT", "README", "RO.DAT", "SUB"}));
  EXPECT_EQ(Names("C:\\AREA\\*.*", AttrHidden), (V{".HIDDEN", "A.TXT", "B.TXT", "README", "RO.DAT"}));
  EXPECT_EQ(Names("C:\\AREA\\*.*", AttrAnyFile), (V{".GIT", ".HIDDEN", "A.TXT", "B.TXT", "README", "RO.DAT", "SUB"}));
  EXPECT_EQ(Names("C:\\AREA\\*.TXT", AttrAnyFile), (V{"A.TXT", "B.TXT"}));
  EXPECT_EQ(Names("C:\\AREA\\?.*", AttrAnyFile), (V{"A.TXT", "B.TXT"}));
  // The pattern has no dot, so only names without an extension are found, along with the
  // dot-names.
  EXPECT_EQ(Names("C:\\AREA\\*", AttrAnyFile), (V{".GIT", ".HIDDEN", "README", "SUB"}));
}

TEST_F(FindFilesTest, EntryDetails) {
  std::vector<DirEntry> found;
  ASSERT_EQ(FindFiles("C:\\AREA\\*.*", AttrAnyFile, found), DosOk);
  struct Want {
    uint8_t attr;
    int64_t size;
  };
  // Folders report size 0, dot-names add the hidden bit, and files carry the archive bit.
  const std::map<std::string, Want> want = {
      {".GIT", {AttrDirectory | AttrHidden, 0}}, {".HIDDEN", {AttrArchive | AttrHidden, 1}},
      {"A.TXT", {AttrArchive, 1}},               {"B.TXT", {AttrArchive, 2}},
      {"README", {AttrArchive, 7}},              {"RO.DAT", {AttrArchive | AttrReadOnly, 1}},
      {"SUB", {AttrDirectory, 0}},
  };
  ASSERT_EQ(found.size(), want.size());
  for (const auto& e : found) {
    ASSERT_EQ(want.count(e.name), 1u) << e.name;
    EXPECT_EQ(e.attr, want.at(e.name).attr) << e.name;
    EXPECT_EQ(e.size, want.at(e.name).size) << e.name;
    uint32_t stamp = 0;
    ASSERT_EQ(GetFileStamp("C:\\AREA\\" + e.name, stamp), DosOk);
    // The stamp a listing gives agrees with the one asked for by path.
    EXPECT_EQ(e.stamp, stamp) << e.name;
  }
}

TEST_F(FindFilesTest, FoldersAndResults) {
  using V = std::vector<std::string>;
  // A folder with no match gives no-more-files, while a missing folder and a file used as a folder
  // both give path-not-found.
  EXPECT_EQ(Names("C:\\AREA\\*.ZIP", AttrAnyFile, DosNoMoreFiles), V{});
  EXPECT_EQ(Names("C:\\NOWHERE\\*.*", AttrAnyFile, DosPathNotFound), V{});
  EXPECT_EQ(Names("C:\\AREA\\B.TXT\\*.*", AttrAnyFile, DosPathNotFound), V{});
  EXPECT_EQ(Names("Q:\\*.*", AttrAnyFile, DosInvalidDrive), V{});
  // A path ending in a backslash has an empty name, which matches nothing.
  EXPECT_EQ(Names("C:\\AREA\\", AttrAnyFile, DosNoMoreFiles), V{});
  EXPECT_EQ(Names("c:/area/b.txt", 0), V{"B.TXT"});  // a single name, any case

  ASSERT_EQ(ChangeDirectory("C:\\AREA"), DosOk);
  EXPECT_EQ(Names("*.TXT", 0), (V{"A.TXT", "B.TXT"}));
  // "C:R*.*" is relative to drive C's current folder, which is now C:\AREA.
  EXPECT_EQ(Names("C:R*.*", 0), (V{"README", "RO.DAT"}));
  // From C:\AREA, ".." reaches the root and the path comes back down into SUB, which is empty.
  EXPECT_EQ(Names("..\\AREA\\SUB\\*.*", AttrAnyFile, DosNoMoreFiles), V{});  // an empty folder
}

}  // namespace
}  // namespace fs_test
