// The file-open dialog on the console, driven by scripted keys.
#include "ui/file_dialog.h"

#include <gtest/gtest.h>

#include "platform/dos_names.h"
#include "platform/fs_fixture.h"
#include "snapping_keys.h"

namespace {

namespace Key = platform::Key;
using platform::KeyCode;
using ui_test::SnappingKeys;

class FileDialogTest : public fs_test::FsTest {
 protected:
  void SetUp() override {
    fs_test::FsTest::SetUp();
    platform::Console().Clear();
    Write(C("bbs/newfile.zip"), "12345");
    Write(C("bbs/uploads/up.zip"), "u");
    Write(C("bbs/uploads/up.arj"), "u");
    Write(C("bbs/uploads/a long name.zip"), "l");
  }

  std::string Pick(std::deque<KeyCode> keys, std::vector<size_t> snapAt = {}, std::string_view start = "C:\\BBS") {
    keys_ = SnappingKeys();
    keys_.keys = std::move(keys);
    keys_.snapAt = std::move(snapAt);
    ui::ScopedKeySource scoped(keys_);
    ui::HelpProc help = [this](ui::HelpAsker asker, int) { helpAsked_.push_back(asker); };
    return ui::OpenFileDialog(help, start);
  }

  SnappingKeys keys_;
  std::vector<ui::HelpAsker> helpAsked_;
};

TEST_F(FileDialogTest, PicksAFileFromTheListAndRestoresTheScreen) {
  platform::Console().WriteText(10, 20, "RUN SCREEN UNDER THE DIALOG", 0x4F);
  ASSERT_EQ(platform::ChangeDirectory("C:\\BBS"), platform::DosOk);
  // .., UPLOADS, NEWFILE.ZIP, C:, D:
  EXPECT_EQ(Pick({Key::Down, Key::Down, Key::Enter}, {2}, ""), "C:\\BBS\\NEWFILE.ZIP");
  const auto& shown = keys_.snaps.at(2);
  EXPECT_EQ(shown[4].substr(16, 47).find(" File Open "), 18u);
  EXPECT_EQ(shown[4][16], '\xC9');  // the frame's corner: row 5, column 17
  EXPECT_EQ(shown[5].substr(17, 11), " Name: *.* ");
  EXPECT_EQ(shown[6].substr(17, 8), " C:\\BBS ");
  EXPECT_EQ(shown[8].substr(17, 22), " ..\\                  ");
  EXPECT_EQ(shown[9].substr(17, 27), " UPLOADS\\             <DIR>");
  EXPECT_EQ(shown[10].substr(17, 32), " NEWFILE.ZIP                   5");
  EXPECT_EQ(shown[11].substr(17, 29), " C:                   <DRIVE>");
  EXPECT_EQ(platform::Console().RowText(10).substr(19, 27), "RUN SCREEN UNDER THE DIALOG");
  EXPECT_EQ(platform::Console().RowText(5).substr(16, 5), "     ");
}

TEST_F(FileDialogTest, FoldersOpenAndTheParentKeepsTheFolderSelected) {
  // Into UPLOADS, up again with Backspace (UPLOADS stays selected), into it
  // again with Enter, and the entry after "..": the alias, before UP.ARJ.
  const std::string alias = platform::names::DosNameIn(C("bbs/uploads"), "a long name.zip");
  EXPECT_EQ(Pick({Key::Down, Key::Enter, Key::Backspace, Key::Enter, Key::Down, Key::Enter}, {1, 5}),
            "C:\\BBS\\UPLOADS\\" + alias);
  EXPECT_EQ(keys_.snaps.at(5)[6].substr(17, 16), " C:\\BBS\\UPLOADS ");
  // The alias's host name is shown for the selected entry.
  EXPECT_EQ(keys_.snaps.at(5)[19].substr(17, 32), " " + alias + " is a long name.zip");
  // Esc gives up; F1 asks for the dialog's help.
  EXPECT_EQ(Pick({Key::F(1), Key::Down, Key::Esc}), "");
  EXPECT_EQ(helpAsked_, std::vector<ui::HelpAsker>{ui::HelpAsker::FileDialog});
}

TEST_F(FileDialogTest, TypedMasksFoldersAndNames) {
  // Tab to the Name line: the first character typed replaces the mask.
  std::deque<KeyCode> keys{Key::Tab};
  for (char c : std::string("uploads\\*.zip")) keys.push_back(static_cast<uint8_t>(c));
  keys.push_back(Key::Enter);
  // Now C:\BBS\UPLOADS with *.ZIP: .., the alias, UP.ZIP, drives.
  keys.insert(keys.end(), {Key::End, Key::Up, Key::Up, Key::Enter});
  EXPECT_EQ(Pick(keys, {15}), "C:\\BBS\\UPLOADS\\UP.ZIP");
  EXPECT_EQ(keys_.snaps.at(15)[5].substr(17, 13), " Name: *.ZIP ");
  // Backspace first edits the mask shown.
  EXPECT_EQ(Pick({Key::Tab, Key::Backspace, 'Z', 'I', 'P', Key::Enter, Key::Down, Key::Down, Key::Enter}),
            "C:\\BBS\\NEWFILE.ZIP");
  // A name typed in the list starts the Name line; a missing file is said
  // and the dialog stays.
  keys = {};
  for (char c : std::string("none.zip")) keys.push_back(static_cast<uint8_t>(c));
  keys.push_back(Key::Enter);
  for (int i = 0; i < 8; ++i) keys.push_back(Key::Backspace);
  for (char c : std::string("newfile.zip")) keys.push_back(static_cast<uint8_t>(c));
  keys.push_back(Key::Enter);
  EXPECT_EQ(Pick(keys, {9}), "C:\\BBS\\NEWFILE.ZIP");
  EXPECT_EQ(keys_.snaps.at(9)[19].substr(17, 16), " File not found ");
}

TEST_F(FileDialogTest, AClickSelectsAndASecondClickChooses) {
  // List rows start at screen row 9: .., UPLOADS, NEWFILE.ZIP.
  ui::ScriptedKeys keys;
  keys.Click(10, 25).Click(10, 25);  // opens UPLOADS: .., the alias, UP.ARJ, UP.ZIP
  keys.Click(12, 20).Click(4, 20).Click(12, 30);  // a click outside the window is nothing
  ui::ScopedKeySource scoped(keys);
  EXPECT_EQ(ui::OpenFileDialog({}, "C:\\BBS"), "C:\\BBS\\UPLOADS\\UP.ZIP");
  EXPECT_EQ(keys.ReadsPastEnd(), 0);
}

}  // namespace
