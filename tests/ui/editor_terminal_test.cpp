// The editor and the file dialog in a real terminal (tmux): the keys a
// terminal sends reach the commands, and what is saved is a DOS file.
#include <gtest/gtest.h>

#include "platform/fs_fixture.h"
#include "tmux_session.h"

namespace {

using ui_test::TmuxSession;

class TerminalTest : public fs_test::FsTest {
 protected:
  // The skip comes before FsTest::SetUp, so no fixture folders are made without tmux.
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    fs_test::FsTest::SetUp();
  }
  // Builds a shell command that enters the host bbs folder, maps drive C to the fixture's root
  // through VELTRANE_DRIVES, and runs editor_probe with args. The quoted parts protect paths
  // holding spaces or backslashes.
  std::string Probe(const std::string& args) const {
    return "cd " + TmuxSession::Quote(C("bbs")) + " && VELTRANE_DRIVES=" + TmuxSession::Quote("C=" + C("")) + " " +
           VELTRANE_BINARY_DIR "/tests/editor_probe " + args;
  }
};

TEST_F(TerminalTest, AListFileEditedAndSavedHasDosLines) {
  // This is one DOS line plus Ctrl-Z, 14 bytes in all.
  Write(C("bbs/VELTRANE.ADD"), "FILE_ID.DIZ\r\n\x1A");
  TmuxSession tmux(Probe("edit 'C:\\BBS\\VELTRANE.ADD'"));
  ASSERT_TRUE(tmux.WaitForText("ESC=Quit    F1=Help    F2=Save")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find(" VELTRANE.ADD  Line:    1/1"), std::string::npos) << tmux.Screen();
  // End then Enter opens a new line after FILE_ID.DIZ.
  tmux.Keys("End Enter");
  tmux.Type("C:\\BBS\\BBSAD.TXT");
  tmux.Keys("C-k");
  // Ctrl-S is sent only once ^K shows, so it reaches the editor after Ctrl-K.
  ASSERT_TRUE(tmux.WaitForText("^K")) << tmux.Screen();
  tmux.Keys("C-s");
  // This polls until the file grows past its first 14 bytes, since saving happens in the other
  // process.
  ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Read(C("bbs/VELTRANE.ADD")).size() > 14; }));
  EXPECT_EQ(Read(C("bbs/VELTRANE.ADD")), "FILE_ID.DIZ\r\nC:\\BBS\\BBSAD.TXT\r\n\x1A");
  // A change, then leaving asks; N keeps the file as saved.
  tmux.Type("X");
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitForText("File modified. Save it?")) << tmux.Screen();
  tmux.Keys("n");
  // The probe's exit line must show before the file is read again.
  ASSERT_TRUE(tmux.WaitForText("PROGRAM ENDED 0")) << tmux.Screen();
  EXPECT_EQ(Read(C("bbs/VELTRANE.ADD")), "FILE_ID.DIZ\r\nC:\\BBS\\BBSAD.TXT\r\n\x1A");
}

TEST_F(TerminalTest, FunctionKeysWithCtrlAndAltReachTheEditor) {
  Write(C("bbs/VELTRANE.NOT"), "A\r\n");
  TmuxSession tmux(Probe("edit 'C:\\BBS\\VELTRANE.NOT'"));
  ASSERT_TRUE(tmux.WaitForText("ESC=Quit")) << tmux.Screen();
  tmux.Type("1");
  tmux.Keys("F2");
  // The "1" is inserted before "A", and F2 saves without leaving.
  ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Read(C("bbs/VELTRANE.NOT")) == "1A\r\n"; }));
  tmux.Type("2");
  tmux.Keys("M-F2");  // leave: asks
  ASSERT_TRUE(tmux.WaitForText("File modified. Save it?")) << tmux.Screen();
  tmux.Keys("Escape");  // back to the editor
  // This waits for the prompt to close, so Ctrl-F2 reaches the editor and not the prompt.
  ASSERT_TRUE(TmuxSession::WaitUntil([&] { return tmux.Screen().find("File modified") == std::string::npos; }));
  tmux.Keys("C-F2");  // save and leave
  ASSERT_TRUE(tmux.WaitForText("PROGRAM ENDED 0")) << tmux.Screen();
  EXPECT_EQ(Read(C("bbs/VELTRANE.NOT")), "12A\r\n");
}

TEST_F(TerminalTest, TheDialogPicksAnUpload) {
  Write(C("bbs/uploads/NEWFILE.ZIP"), "zip");
  Write(C("bbs/uploads/OTHER.ARJ"), "arj");
  TmuxSession tmux(Probe("pick"));
  ASSERT_TRUE(tmux.WaitForText(" File Open ")) << tmux.Screen();
  // The list starts at "..", so Down selects UPLOADS.
  tmux.Keys("Down Enter");  // .., UPLOADS
  ASSERT_TRUE(tmux.WaitForText("C:\\BBS\\UPLOADS ")) << tmux.Screen();
  tmux.Keys("Down Enter");  // .., NEWFILE.ZIP
  ASSERT_TRUE(tmux.WaitForText("PICKED [C:\\BBS\\UPLOADS\\NEWFILE.ZIP]")) << tmux.Screen();
}

}  // namespace
