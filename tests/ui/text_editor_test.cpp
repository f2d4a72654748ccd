// The full-screen editor on the cell screen, driven by scripted keys.
#include "ui/text_editor.h"

#include <gtest/gtest.h>


#include "platform/fs_fixture.h"
#include "platform/screen.h"
#include "snapping_keys.h"

namespace {

namespace stdfs = std::filesystem;
namespace Key = platform::Key;
using platform::KeyCode;
using ui_test::SnappingKeys;

// Each character becomes one key code. The uint8_t cast keeps bytes above 127 from turning into
// negative codes.
void AddText(std::deque<KeyCode>& keys, std::string_view text) {
  for (char c : text) keys.push_back(static_cast<uint8_t>(c));
}

class EditorTest : public fs_test::FsTest {
 protected:
  void SetUp() override {
    fs_test::FsTest::SetUp();
    // The screen is cleared so that rows checked as blank hold nothing left over from an earlier
    // test.
    screen_.Clear();
  }

  // Runs the editor on the name with the keys.
  void Edit(std::string_view name, std::deque<KeyCode> keys, std::vector<size_t> snapAt = {}) {
    // A fresh SnappingKeys resets given, snaps, ranOut and beforeKey from the last call.
    script_ = SnappingKeys();
    script_.keys = std::move(keys);
    script_.snapAt = std::move(snapAt);
    ui::ScopedKeySource scoped(script_);
    ui::HelpProc help = [this](ui::HelpAsker asker, int) { helpAsked_.push_back(asker); };
    // EditFile returns only after the editor closes, so the snapshots and help requests are
    // complete when Edit returns.
    ui::EditFile(name, help);
  }

  platform::Screen& screen_ = platform::Console();
  SnappingKeys script_;
  std::vector<ui::HelpAsker> helpAsked_;
};

// The keys are indexed 0 to 10: Down, End, x, Ins, ^O, w, ^O, ^I, F1, Alt-F2, n. Snapshots are
// taken before keys 0, 3, 8, 9 and 10.
TEST_F(EditorTest, LayoutStatusLineAndKeyLine) {
  Write(C("bbs/Veltrane.add"), "FILE_ID.DIZ\r\nC:\\BBS\\AD.TXT\r\n");
  screen_.WriteText(12, 1, "UNDER THE EDITOR", 0x4F);
  std::deque<KeyCode> keys{Key::Down, Key::End};
  AddText(keys, "x");
  keys.push_back(Key::Ins);
  keys.push_back(Key::Ctrl('O'));
  keys.push_back('w');
  keys.push_back(Key::Ctrl('O'));
  keys.push_back(Key::Ctrl('I'));
  keys.push_back(Key::F(1));
  keys.push_back(Key::AltF(2));
  keys.push_back('n');
  Edit("C:\\BBS\\VELTRANE.ADD", keys, {0, 3, 8, 9, 10});
  ASSERT_FALSE(script_.ranOut);
  const auto& first = script_.snaps.at(0);
  EXPECT_EQ(first[0], std::string(80, ' '));
  // Row 1 is the message line, row 2 the status line, and the text starts on row 3.
  EXPECT_EQ(first[1], " VELTRANE.ADD  Line:    1/2      Col: 1      0 %  Insert Fixed Indent           ");
  EXPECT_EQ(first[2].substr(0, 12), "FILE_ID.DIZ ");
  EXPECT_EQ(first[3].substr(0, 14), "C:\\BBS\\AD.TXT ");
  EXPECT_EQ(first[24], " ESC=Quit    F1=Help    F2=Save" + std::string(49, ' '));
  // After typing at the end of line 2: changed, column 15, byte 27 of 29.
  EXPECT_EQ(script_.snaps.at(3)[1],
            " VELTRANE.ADD  Line:    2/2      Col: 15    93 %  Insert Fixed Indent      Save ");
  EXPECT_EQ(script_.snaps.at(3)[1].substr(75, 4), "Save");
  // Overtype, wrap on, indent off.
  EXPECT_EQ(script_.snaps.at(9)[1].substr(50, 29), " Over  Fixed        Wrap Save");
  EXPECT_EQ(helpAsked_, std::vector<ui::HelpAsker>{ui::HelpAsker::Editor});
  // The question, then the screen under the editor is back and the file as it was.
  EXPECT_EQ(script_.snaps.at(10)[0].substr(0, 23), "File modified. Save it?");
  EXPECT_EQ(screen_.At(1, 1).attr, 0x07);
  EXPECT_EQ(screen_.RowText(12).substr(0, 16), "UNDER THE EDITOR");
  EXPECT_EQ(screen_.At(12, 1).attr, 0x4F);
  EXPECT_EQ(Read(C("bbs/Veltrane.add")), "FILE_ID.DIZ\r\nC:\\BBS\\AD.TXT\r\n");
}

// Snapshot 2 is taken while the editor waits for the second key of ^K^S, and it shows "^K".
// Snapshot 3 is after the save, and row 1 is clear again. ^K q then quits without asking because
// nothing changed since the save.
TEST_F(EditorTest, TwoKeyCommandsShowTheirFirstKey) {
  Write(C("bbs/VELTRANE.DEL"), "A\r\n");
  std::deque<KeyCode> keys;
  AddText(keys, "B");
  keys.insert(keys.end(), {Key::Ctrl('K'), Key::Ctrl('S'), Key::Ctrl('K'), 'q'});
  Edit("C:\\BBS\\VELTRANE.DEL", keys, {2, 3});
  ASSERT_FALSE(script_.ranOut);
  EXPECT_EQ(script_.snaps.at(2)[0].substr(0, 2), "^K");
  EXPECT_EQ(script_.snaps.at(3)[0], std::string(80, ' '));  // cleared after the save
  EXPECT_EQ(Read(C("bbs/VELTRANE.DEL")), "BA\r\n");
}

// Each way of leaving, on a file changed by one typed character.
TEST_F(EditorTest, SaveAndLeaveCommands) {
  struct Case {
    const char* what;
    std::deque<KeyCode> keys;
    const char* after;
  };
  const Case cases[] = {
      {"F2 then Esc", {Key::F(2), Key::Esc}, "Z1\r\n\x1A"},
      {"Ctrl-F2", {Key::CtrlF(2)}, "Z1\r\n\x1A"},
      {"^K^X", {Key::Ctrl('K'), Key::Ctrl('X')}, "Z1\r\n\x1A"},
      {"Esc Y", {Key::Esc, 'y'}, "Z1\r\n\x1A"},
      {"Esc N", {Key::Esc, 'q', 'N'}, "1\r\n\x1A"},
      {"Alt-F2 N", {Key::AltF(2), 'n'}, "1\r\n\x1A"},
      {"^K^Q N", {Key::Ctrl('K'), Key::Ctrl('Q'), 'N'}, "1\r\n\x1A"},
      {"Esc Esc back to the editor, then Ctrl-F2", {Key::Esc, Key::Esc, Key::CtrlF(2)}, "Z1\r\n\x1A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is rewritten for every case, so each starts from "1" with its trailing ^Z, which a
    // save keeps.
    Write(C("bbs/VELTRANE.CMT"), "1\r\n\x1A");
    std::deque<KeyCode> keys{'Z'};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    Edit("C:\\BBS\\VELTRANE.CMT", keys);
    // ranOut stays false only if the editor closed before the scripted keys ran out.
    EXPECT_FALSE(script_.ranOut);
    EXPECT_EQ(Read(C("bbs/VELTRANE.CMT")), c.after);
  }
}

TEST_F(EditorTest, LinesAnotherNodeAppendedWhileEditingAreKept) {
  Write(C("bbs/VELTRANE.DID"), "A.ZIP\r\n\x1A");
  // The hook runs before key 1 (F2), so the append happens after Del and before the save.
  script_.beforeKey = [this](size_t index) {
    if (index == 1) std::ofstream(C("bbs/VELTRANE.DID"), std::ios::app | std::ios::binary) << "B.ZIP\r\n";
  };
  std::deque<KeyCode> keys{Key::Del, Key::F(2), Key::Esc};
  // The keys are copied, not moved, so the same script runs again below.
  script_.keys = keys;
  {
    ui::ScopedKeySource scoped(script_);
    ui::EditFile("C:\\BBS\\VELTRANE.DID");
  }
  // Del removed the 'A', and the save still kept B.ZIP, which was appended on disk meanwhile.
  EXPECT_EQ(Read(C("bbs/VELTRANE.DID")), ".ZIP\r\nB.ZIP\r\n\x1A");
  // A file rewritten meanwhile (not appended to) is replaced by the text.
  script_ = SnappingKeys();
  script_.beforeKey = [this](size_t index) {
    if (index == 1) Write(C("bbs/VELTRANE.DID"), "OTHER\r\n");
  };
  script_.keys = keys;
  {
    ui::ScopedKeySource scoped(script_);
    ui::EditFile("C:\\BBS\\VELTRANE.DID");
  }
  // The second edit loads ".ZIP\r\nB.ZIP\r\n\x1A" and Del removes the '.'. The OTHER file written
  // meanwhile is not an append of what was loaded, so the editor's text replaces it.
  EXPECT_EQ(Read(C("bbs/VELTRANE.DID")), "ZIP\r\nB.ZIP\r\n\x1A");
}

TEST_F(EditorTest, AClickInTheTextMovesTheCursor) {
  Write(C("bbs/VELTRANE.ADD"), "ONE\r\nTWO\r\n");
  ui::ScriptedKeys keys;
  keys.Click(4, 2).Type("x").Click(1, 1).Type("y").Add(Key::CtrlF(2));  // row 1 is no text
  {
    ui::ScopedKeySource scoped(keys);
    ui::EditFile("C:\\BBS\\VELTRANE.ADD");
  }
  EXPECT_EQ(Read(C("bbs/VELTRANE.ADD")), "ONE\r\nTxyWO\r\n");
}

TEST_F(EditorTest, FilesKeepTheirLineEnds) {
  Write(C("bbs/unix.lst"), "one\ntwo");
  std::deque<KeyCode> keys{Key::Down, Key::End, Key::Enter};
  AddText(keys, "three");
  keys.push_back(Key::CtrlF(2));
  Edit("C:\\BBS\\UNIX.LST", keys);
  // An LF file stays LF, and its missing final line end is not added.
  EXPECT_EQ(Read(C("bbs/unix.lst")), "one\ntwo\nthree");
  // A new file gets DOS lines.
  keys = {};
  AddText(keys, "NEWFILE.ZIP");
  keys.push_back(Key::Enter);
  AddText(keys, "OTHER.ZIP");
  keys.push_back(Key::CtrlF(2));
  Edit("C:\\BBS\\VELTRANE.NOT", keys);
  EXPECT_EQ(Read(C("bbs/VELTRANE.NOT")), "NEWFILE.ZIP\r\nOTHER.ZIP\r\n");
  // Leaving a new file untouched makes nothing.
  Edit("C:\\BBS\\NEVER.LST", {Key::Esc});
  EXPECT_FALSE(stdfs::exists(C("bbs/NEVER.LST")));
}

TEST_F(EditorTest, AFailedSaveKeepsTheOldFileAndClosesTheEditor) {
  Write(C("bbs/VELTRANE.ADD"), "OLD\r\n");
  // A folder with the name the editor writes its copy to makes the save fail.
  stdfs::create_directories(C("bbs/VELTRANE.ADD.$ED"));  // the copy cannot be written
  screen_.WriteText(12, 1, "SETUP SCREEN", 0x1E);
  // The key after the message is the one the error waits for; F2 after it
  // must never reach an editor.
  Edit("C:\\BBS\\VELTRANE.ADD", {'X', Key::F(2), ' ', Key::F(2)}, {2});
  // Exactly the last F2 is left unread.
  EXPECT_EQ(script_.keys.size(), 1u);
  EXPECT_EQ(Read(C("bbs/VELTRANE.ADD")), "OLD\r\n");
  const auto& shown = script_.snaps.at(2);
  EXPECT_EQ(shown[0].substr(0, 31), "Error writing C:\\BBS\\VELTRANE.A");
  EXPECT_EQ(shown[2], std::string(80, ' '));
  EXPECT_EQ(screen_.RowText(12).substr(0, 12), "SETUP SCREEN");
}

TEST_F(EditorTest, ReadFailuresAndAnEmptyName) {
  stdfs::create_directories(C("bbs/FOLDER.LST"));
  // A folder opened as a file gives the read error, and the one key waits for it.
  Edit("C:\\BBS\\FOLDER.LST", {' '}, {0});
  EXPECT_EQ(script_.snaps.at(0)[0].substr(0, 31), "Error reading C:\\BBS\\FOLDER.LST");
  EXPECT_TRUE(script_.keys.empty());
  Write(C("bbs/HUGE.LST"), "");
  // One byte over the buffer limit is enough to refuse the file.
  stdfs::resize_file(C("bbs/HUGE.LST"), ui::EditBufferBytes + 1);
  Edit("C:\\BBS\\HUGE.LST", {' '}, {0});
  EXPECT_EQ(script_.snaps.at(0)[0].substr(0, 19), "Insufficient memory");
  // No name: the text goes out where the cursor is, and no key is read.
  screen_.Clear();
  Edit("", {});
  EXPECT_EQ(screen_.RowText(1).substr(0, 24), "Must specifiy file name!");
  // With no name the message is written and no key is read at all.
  EXPECT_EQ(script_.given, 0u);
}

}  // namespace
