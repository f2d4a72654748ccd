// The file dialog's listing: parent, folders, files in name order, drives;
// opening folders and choosing files on the DOS view.
#include "ui/file_listing.h"

#include <gtest/gtest.h>

#include "platform/dos_names.h"
#include "platform/fs_fixture.h"

namespace {

using Kind = ui::ListedEntry::Kind;
using ListingTest = fs_test::FsTest;

// Flattens the listing to strings for one comparison; an entry whose hostName is set shows as
// "ALIAS=host name", so an expectation checks the DOS alias and the host file it stands for
// together.
std::vector<std::string> Names(const ui::FileListing& l) {
  std::vector<std::string> out;
  for (const auto& e : l.Entries()) out.push_back(e.hostName.empty() ? e.name : e.name + "=" + e.hostName);
  return out;
}

// Searches by DOS name only. On a miss it records a non-fatal failure and returns 0, the first
// entry, so the test goes on and later checks fail on that entry instead of crashing.
size_t IndexOf(const ui::FileListing& l, const std::string& name) {
  for (size_t i = 0; i < l.Entries().size(); ++i)
    if (l.Entries()[i].name == name) return i;
  ADD_FAILURE() << name << " not listed";
  return 0;
}

TEST_F(ListingTest, FoldersFirstThenFilesInNameOrderThenDrives) {
  Write(C("bbs/uploads/zeta.zip"), "z");
  Write(C("bbs/uploads/Alpha.arj"), "aa");
  Write(C("bbs/uploads/my file.zip"), "m");
  Write(C("bbs/uploads/.hidden"), "h");
  Write(C("bbs/uploads/sub/x.zip"), "x");
  Write(C("bbs/uploads/Archive/y.zip"), "y");
  const std::string alias = platform::names::DosNameIn(C("bbs/uploads"), "my file.zip");
  // A '~' shows that the name with a space really got a short alias, so the "=my file.zip" form
  // below is exercised.
  ASSERT_NE(alias.find('~'), std::string::npos);
  // The lowercase path comes back from Directory() in the canonical uppercase form.
  ui::FileListing l("c:\\bbs\\uploads");
  EXPECT_EQ(l.Directory(), "C:\\BBS\\UPLOADS");
  // ".hidden" is left out, folders come first (ARCHIVE before SUB whatever their host case), and
  // files sort by DOS name, so the alias falls between ALPHA.ARJ and ZETA.ZIP.
  EXPECT_EQ(Names(l), (std::vector<std::string>{"..", "ARCHIVE", "SUB", "ALPHA.ARJ", alias + "=my file.zip",
                                                "ZETA.ZIP", "C:", "D:"}));
  // Index 3 is ALPHA.ARJ: it follows "..", ARCHIVE and SUB. Its size 2 is the byte count of "aa".
  EXPECT_EQ(l.Entries()[3].kind, Kind::File);
  EXPECT_EQ(l.Entries()[3].size, 2);
  // The mask picks files only; folders stay.
  ui::FileListing zips("C:\\BBS\\UPLOADS", "*.zip");
  EXPECT_EQ(Names(zips), (std::vector<std::string>{"..", "ARCHIVE", "SUB", alias + "=my file.zip", "ZETA.ZIP",
                                                   "C:", "D:"}));
  // A drive's root has no parent.
  ui::FileListing root("D:\\");
  // At a drive's root there is no ".." entry, only the drives.
  EXPECT_EQ(Names(root), (std::vector<std::string>{"C:", "D:"}));
}

// Choose returns false when the entry navigates (parent, folder or drive) and changes Directory().
// It returns true only for a file, and then it fills chosen with the full DOS path.
TEST_F(ListingTest, EnterOpensFoldersAndChoosesFiles) {
  Write(C("bbs/newfile.zip"), "n");
  Write(C("bbs/uploads/up.zip"), "u");
  Write(C("bbs/uploads/my file.zip"), "m");
  ui::FileListing l("C:\\BBS\\UPLOADS");
  std::string chosen;
  EXPECT_FALSE(l.Choose(IndexOf(l, ".."), chosen));
  EXPECT_EQ(l.Directory(), "C:\\BBS");
  EXPECT_TRUE(l.Choose(IndexOf(l, "NEWFILE.ZIP"), chosen));
  EXPECT_EQ(chosen, "C:\\BBS\\NEWFILE.ZIP");
  EXPECT_FALSE(l.Choose(IndexOf(l, "UPLOADS"), chosen));
  EXPECT_EQ(l.Directory(), "C:\\BBS\\UPLOADS");
  // An aliased name comes back as its alias, which maps to the host file.
  const std::string alias = platform::names::DosNameIn(C("bbs/uploads"), "my file.zip");
  EXPECT_TRUE(l.Choose(IndexOf(l, alias), chosen));
  EXPECT_EQ(chosen, "C:\\BBS\\UPLOADS\\" + alias);
  // The returned path uses the alias, and FileExists must resolve it to the host file "my
  // file.zip".
  EXPECT_TRUE(platform::FileExists(chosen));
  EXPECT_FALSE(l.Choose(IndexOf(l, "D:"), chosen));
  EXPECT_EQ(l.Directory(), "D:\\");
  EXPECT_FALSE(l.Choose(IndexOf(l, "C:"), chosen));
  EXPECT_EQ(l.Directory(), "C:\\");
}

TEST_F(ListingTest, TypedNamesSetTheMaskOpenFoldersOrChooseFiles) {
  Write(C("bbs/uploads/up.zip"), "u");
  Write(C("bbs/uploads/up.arj"), "u");
  ui::FileListing l("C:\\BBS");
  std::string chosen;
  // A relative folder plus wildcard moves into the folder and sets the uppercased mask, so UP.ARJ
  // drops out of the list below.
  EXPECT_FALSE(l.ChooseTyped("uploads\\*.zip", chosen));
  EXPECT_EQ(l.Directory(), "C:\\BBS\\UPLOADS");
  EXPECT_EQ(l.Mask(), "*.ZIP");
  EXPECT_EQ(Names(l), (std::vector<std::string>{"..", "UP.ZIP", "C:", "D:"}));
  EXPECT_FALSE(l.ChooseTyped("..", chosen));
  EXPECT_EQ(l.Directory(), "C:\\BBS");
  EXPECT_TRUE(l.ChooseTyped("uploads\\up.arj", chosen));
  EXPECT_EQ(chosen, "C:\\BBS\\UPLOADS\\UP.ARJ");
  EXPECT_TRUE(l.ChooseTyped("c:\\bbs\\uploads\\up.zip", chosen));
  EXPECT_EQ(chosen, "C:\\BBS\\UPLOADS\\UP.ZIP");
  // A name that matches no file, and a drive letter the listing does not have, both fail and set
  // Problem() instead of chosen.
  EXPECT_FALSE(l.ChooseTyped("none.zip", chosen));
  EXPECT_EQ(l.Problem(), "File not found");
  EXPECT_FALSE(l.ChooseTyped("Q:\\x.zip", chosen));
  EXPECT_EQ(l.Problem(), "Invalid drive");
}

TEST_F(ListingTest, ANameLongerThanTheDialogGivesIsNotChosen) {
  const std::string deep(70, 'D');
  Write(C("bbs/" + deep + "/long.zip"), "l");  // C:\BBS\DDD...\LONG.ZIP: 86 characters
  ui::FileListing l("C:\\BBS\\" + deep);
  std::string chosen;
  // The full name is 7 + 70 + 9 = 86 characters, which is too long for the dialog. Choose refuses
  // it, sets Problem() and leaves chosen empty.
  EXPECT_FALSE(l.Choose(IndexOf(l, "LONG.ZIP"), chosen));
  EXPECT_EQ(l.Problem(), "Name too long");
  EXPECT_TRUE(chosen.empty());
}

}  // namespace
