// The built program in a real terminal (tmux): F3 on the run screen picks
// an upload in the file dialog, and Ctrl-Enter (sent as Ctrl-J) processes it.
#include <gtest/gtest.h>

#include "entry_fixture.h"
#include "ui/tmux_session.h"

namespace {

using ui_test::TmuxSession;

class ConsolePickTest : public entry_test::EntryTest {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    entry_test::EntryTest::SetUp();
  }
};

TEST_F(ConsolePickTest, F3PicksAnUploadThatCtrlEnterProcesses) {
  MakeBoard();
  MakeZip(Host("C:\\WC\\FILES\\UPLOADS\\CLEAN.ZIP"), {{"GAME.TXT", "A clean game\r\n"}});
  StoreConfig();
  const std::string path = std::string(VELTRANE_BINARY_DIR) + ":/usr/local/bin:/usr/bin:/bin";
  TmuxSession tmux("cd " + TmuxSession::Quote(cwd_.string()) + " && env -u WCNODEID VELTRANE_DRIVES=" +
                   TmuxSession::Quote(drives_) + " PATH=" + TmuxSession::Quote(path) + " " +
                   TmuxSession::Quote(exe_.string()) + " -N1");
  ASSERT_TRUE(tmux.WaitForText("Command Keys")) << tmux.Screen();
  tmux.Keys("F3");
  ASSERT_TRUE(tmux.WaitForText(" File Open ")) << tmux.Screen();
  // The Name line takes the folder; the list then holds .., CLEAN.ZIP, ...
  tmux.Keys("Tab");
  tmux.Type("files\\uploads");
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitForText("C:\\WC\\FILES\\UPLOADS ")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitForText("CLEAN.ZIP")) << tmux.Screen();
  tmux.Keys("Down Enter");
  ASSERT_TRUE(tmux.WaitForText("File Name:[CLEAN.ZIP   ]")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("Path:     [C:\\WC\\FILES\\UPLOADS"), std::string::npos) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find(" File Open "), std::string::npos) << tmux.Screen();
  tmux.Keys("C-j");
  ASSERT_TRUE(tmux.WaitForText("PROGRAM ENDED 0")) << tmux.Screen();
  EXPECT_TRUE(entry_test::Contains(Log(), "CLEAN.ZIP")) << Log();
}

}  // namespace
