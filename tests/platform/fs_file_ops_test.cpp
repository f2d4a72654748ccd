// Erase, rename, attributes, size and folders by DOS path.
#include <sys/stat.h>

#include "fs_fixture.h"

namespace fs_test {
namespace {

using namespace platform;

using FileOpsTest = FsTest;

TEST_F(FileOpsTest, ExistsAndSize) {
  Write(C("bbs/File.Zip"), "12345");
  // The DOS name FILE.ZIP reaches the host file File.Zip, so names are matched without regard to
  // case.
  EXPECT_TRUE(FileExists("C:\\BBS\\FILE.ZIP"));
  // FileExists is false for a folder and DirectoryExists is false for a file, so each answers for
  // one kind only.
  EXPECT_FALSE(FileExists("C:\\BBS"));
  EXPECT_FALSE(FileExists("C:\\BBS\\NONE.ZIP"));
  // A path on an unmapped drive is reported as not existing rather than failing.
  EXPECT_FALSE(FileExists("Q:\\BBS\\FILE.ZIP"));
  EXPECT_TRUE(DirectoryExists("C:\\BBS"));
  // The root of a drive counts as a folder.
  EXPECT_TRUE(DirectoryExists("C:\\"));
  EXPECT_FALSE(DirectoryExists("C:\\BBS\\FILE.ZIP"));

  int64_t size = 0;
  ASSERT_EQ(GetFileSize("C:\\BBS\\FILE.ZIP", size), DosOk);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(GetFileSize("C:\\BBS\\NONE.ZIP", size), DosFileNotFound);
  // GetFileSize tells a missing file from a missing folder, and for a folder it gives
  // DosAccessDenied.
  EXPECT_EQ(GetFileSize("C:\\NONE\\NONE.ZIP", size), DosPathNotFound);
  EXPECT_EQ(GetFileSize("C:\\BBS", size), DosAccessDenied);
}

// A link counts as what it leads to; one that leads nowhere is nothing.
// Names as the host spells them, and in another case.
TEST_F(FileOpsTest, ExistenceFollowsLinks) {
  Write(C("AREA/FILE.ZIP"), "12345");
  stdfs::create_symlink(C("AREA/FILE.ZIP"), C("AREA/LINK.ZIP"));
  stdfs::create_symlink(C("AREA"), C("AREA/SUB"));
  // DEAD.ZIP leads to GONE.ZIP, which is never made.
  stdfs::create_symlink(C("AREA/GONE.ZIP"), C("AREA/DEAD.ZIP"));
  // Each check runs once in the host folder's own upper case and once in lower case.
  for (const char* area : {"C:\\AREA\\", "C:\\area\\"}) {
    const std::string a = area;
    EXPECT_TRUE(FileExists(a + "LINK.ZIP")) << a;
    EXPECT_FALSE(DirectoryExists(a + "LINK.ZIP")) << a;
    EXPECT_TRUE(DirectoryExists(a + "SUB")) << a;
    EXPECT_FALSE(FileExists(a + "SUB")) << a;
    EXPECT_FALSE(FileExists(a + "DEAD.ZIP")) << a;
    EXPECT_FALSE(DirectoryExists(a + "DEAD.ZIP")) << a;
  }
}

TEST_F(FileOpsTest, Erase) {
  Write(C("bbs/a.txt"), "a");
  Write(C("bbs/ro.txt"), "r");
  // The file is left with read permission for its owner only and no write bits.
  stdfs::permissions(C("bbs/ro.txt"), stdfs::perms::owner_read);
  EXPECT_EQ(EraseFile("C:\\BBS\\A.TXT"), DosOk);
  EXPECT_FALSE(stdfs::exists(C("bbs/a.txt")));
  EXPECT_EQ(EraseFile("C:\\BBS\\RO.TXT"), DosOk);  // work folders hold read-only members
  EXPECT_EQ(EraseFile("C:\\BBS\\A.TXT"), DosFileNotFound);
  EXPECT_EQ(EraseFile("C:\\NONE\\A.TXT"), DosPathNotFound);
  // Erasing a folder is refused, and the folder stays.
  EXPECT_EQ(EraseFile("C:\\BBS"), DosAccessDenied);
  EXPECT_TRUE(stdfs::is_directory(C("bbs")));
  // Names spelled as the host spells them; a link goes, not what it names.
  Write(C("UP/B.TXT"), "b");
  stdfs::create_directories(C("UP/SUB"));
  // The link is relative and names B.TXT in its own folder.
  stdfs::create_symlink("B.TXT", C("UP/LINK.TXT"));
  EXPECT_EQ(EraseFile("C:\\UP\\LINK.TXT"), DosOk);
  // Erasing the link removed only the link itself; the file it named is still there.
  EXPECT_TRUE(stdfs::exists(C("UP/B.TXT")));
  EXPECT_EQ(EraseFile("C:\\UP\\B.TXT"), DosOk);
  EXPECT_FALSE(stdfs::exists(C("UP/B.TXT")));
  // A subfolder is refused just as BBS was.
  EXPECT_EQ(EraseFile("C:\\UP\\SUB"), DosAccessDenied);
}

TEST_F(FileOpsTest, Rename) {
  Write(C("bbs/up/new.zip"), "new");
  Write(C("bbs/up/old.zip"), "old");
  stdfs::create_directories(C("bbs/bad"));
  stdfs::create_directories(root_ / "d" / "other");

  EXPECT_EQ(RenameFile("C:\\BBS\\UP\\NEW.ZIP", "C:\\BBS\\UP\\OLD.ZIP"), DosAccessDenied);  // never overwrites
  EXPECT_EQ(Read(C("bbs/up/old.zip")), "old");
  EXPECT_EQ(RenameFile("C:\\BBS\\UP\\NEW.ZIP", "C:\\BBS\\UP\\new.zip"), DosAccessDenied);  // names the same file

  // The new host name keeps the spelling given in the call, New.Arj, rather than being
  // upper-cased.
  EXPECT_EQ(RenameFile("C:\\BBS\\UP\\NEW.ZIP", "C:\\BBS\\UP\\New.Arj"), DosOk);
  EXPECT_EQ(Read(C("bbs/up/New.Arj")), "new");
  // The source is named NEW.ARJ while the host file is New.Arj, so the source is found without
  // regard to case.
  EXPECT_EQ(RenameFile("C:\\BBS\\UP\\NEW.ARJ", "C:\\BBS\\BAD\\NEW.ARJ"), DosOk);  // another folder
  EXPECT_EQ(Read(C("bbs/bad/NEW.ARJ")), "new");
  // C and D are both folders under the fixture root, so a move between the drives works as a plain
  // rename.
  EXPECT_EQ(RenameFile("C:\\BBS\\BAD\\NEW.ARJ", "D:\\OTHER\\X.ARJ"), DosOk);  // same file system
  EXPECT_EQ(Read((root_ / "d" / "other" / "X.ARJ").string()), "new");

  EXPECT_EQ(RenameFile("C:\\BBS\\UP\\NONE.ZIP", "C:\\BBS\\UP\\X.ZIP"), DosFileNotFound);
  EXPECT_EQ(RenameFile("C:\\NONE\\NONE.ZIP", "C:\\BBS\\UP\\X.ZIP"), DosPathNotFound);
  // A missing folder on the target side also gives DosPathNotFound.
  EXPECT_EQ(RenameFile("C:\\BBS\\UP\\OLD.ZIP", "C:\\BBS\\NONE\\X.ZIP"), DosPathNotFound);
  EXPECT_EQ(RenameFile("C:\\BBS\\UP\\OLD.ZIP", "Q:\\X.ZIP"), DosInvalidDrive);
  EXPECT_EQ(RenameFile("C:\\BBS\\UP", "C:\\BBS\\UPLOADS"), DosOk);  // folders too
  // The renamed folder keeps the case given, UPLOADS.
  EXPECT_TRUE(stdfs::is_directory(C("bbs/UPLOADS")));
}

TEST_F(FileOpsTest, RenameToAnotherFileSystemIsNotSameDevice) {
  const stdfs::path shm = "/dev/shm";
  struct stat a {};
  struct stat b {};
  // The test needs /dev/shm on a device other than the fixture root; an equal st_dev means one
  // file system and nothing to test.
  if (stat(shm.c_str(), &a) != 0 || stat(root_.c_str(), &b) != 0 || a.st_dev == b.st_dev) {
    GTEST_SKIP() << "no second file system";
  }
  // The pid in the folder name keeps test runs in separate processes apart.
  stdfs::path other = shm / ("vt_fs_rename_" + std::to_string(getpid()));
  stdfs::create_directories(other);
  // The map is replaced so that W points at the other file system; TearDown sets the map again
  // afterwards.
  SetDriveMap("C=" + C("") + ";W=" + other.string());
  Write(C("a.txt"), "a");
  // A move across devices is refused with DosNotSameDevice, and the source file stays where it
  // was.
  EXPECT_EQ(RenameFile("C:\\A.TXT", "W:\\A.TXT"), DosNotSameDevice);
  EXPECT_TRUE(stdfs::exists(C("a.txt")));
  // The other folder lies outside root_, so the test removes it itself.
  stdfs::remove_all(other);
}

TEST_F(FileOpsTest, Attributes) {
  Write(C("bbs/a.txt"), "a");
  Write(C("bbs/.dot"), "d");
  uint8_t attr = 0;
  ASSERT_EQ(GetFileAttr("C:\\BBS\\A.TXT", attr), DosOk);
  // A plain file reports AttrArchive alone.
  EXPECT_EQ(attr, AttrArchive);
  ASSERT_EQ(GetFileAttr("C:\\BBS\\.DOT", attr), DosOk);
  // A host name starting with a dot also reports AttrHidden.
  EXPECT_EQ(attr, AttrArchive | AttrHidden);
  ASSERT_EQ(GetFileAttr("C:\\BBS", attr), DosOk);
  // A folder reports AttrDirectory without AttrArchive.
  EXPECT_EQ(attr, AttrDirectory);
  EXPECT_EQ(GetFileAttr("C:\\BBS\\NONE", attr), DosFileNotFound);

  ASSERT_EQ(SetFileAttr("C:\\BBS\\A.TXT", AttrReadOnly | AttrArchive), DosOk);
  ASSERT_EQ(GetFileAttr("C:\\BBS\\A.TXT", attr), DosOk);
  EXPECT_EQ(attr, AttrArchive | AttrReadOnly);
  const auto writeBits = stdfs::perms::owner_write | stdfs::perms::group_write | stdfs::perms::others_write;
  // AttrReadOnly clears the write bits of owner, group and others on the host file.
  EXPECT_EQ(stdfs::status(C("bbs/a.txt")).permissions() & writeBits, stdfs::perms::none);
  ASSERT_EQ(SetFileAttr("C:\\BBS\\A.TXT", 0), DosOk);
  ASSERT_EQ(GetFileAttr("C:\\BBS\\A.TXT", attr), DosOk);
  // After setting 0, the attributes still read back AttrArchive, which a plain file always reports
  // here.
  EXPECT_EQ(attr, AttrArchive);
  // AttrDirectory cannot be set on a file.
  EXPECT_EQ(SetFileAttr("C:\\BBS\\A.TXT", AttrDirectory), DosAccessDenied);
  EXPECT_EQ(SetFileAttr("C:\\BBS\\NONE", 0), DosFileNotFound);
}

TEST_F(FileOpsTest, RemoveDirectory) {
  Write(C("work/x1/f.txt"), "f");
  stdfs::create_directories(C("work/x2"));
  EXPECT_EQ(RemoveDirectory("C:\\WORK\\X1"), DosAccessDenied);  // not empty
  // A file named as a folder gives DosPathNotFound, the same as a missing folder.
  EXPECT_EQ(RemoveDirectory("C:\\WORK\\X1\\F.TXT"), DosPathNotFound);
  EXPECT_EQ(RemoveDirectory("C:\\WORK\\NONE"), DosPathNotFound);
  ASSERT_EQ(ChangeDirectory("C:\\WORK\\X2"), DosOk);
  // The current directory cannot be removed; it is removed only once ChangeDirectory has moved to
  // C:\.
  EXPECT_EQ(RemoveDirectory("C:\\WORK\\X2"), DosCurrentDirectory);
  ASSERT_EQ(ChangeDirectory("C:\\"), DosOk);
  EXPECT_EQ(RemoveDirectory("C:\\WORK\\X2"), DosOk);
  EXPECT_FALSE(stdfs::exists(C("work/x2")));
  // Spelled as the host spells it, and through a link to it.
  stdfs::create_directories(C("UP/X3"));
  // LNK is a relative link to X3 in the same folder.
  stdfs::create_directory_symlink("X3", C("UP/LNK"));
  ASSERT_EQ(ChangeDirectory("C:\\UP\\X3"), DosOk);
  EXPECT_EQ(RemoveDirectory("C:\\UP\\X3"), DosCurrentDirectory);
  // Reached through the link, the same folder is still seen as current, so the check compares
  // where paths lead rather than how they are spelled.
  EXPECT_EQ(RemoveDirectory("C:\\UP\\LNK"), DosCurrentDirectory);
  ASSERT_EQ(ChangeDirectory("C:\\"), DosOk);
  EXPECT_EQ(RemoveDirectory("C:\\UP\\X3"), DosOk);
  EXPECT_FALSE(stdfs::exists(C("UP/X3")));
}

}  // namespace
}  // namespace fs_test
