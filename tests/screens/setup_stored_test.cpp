// The setup in the real program: a copy of the built executable run in a
// terminal (tmux), the setup opened with F2 from the run screen, fields
// changed on several pages, and the copy's own bytes looked at afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "screens_folder.h"
#include "ui/tmux_session.h"

namespace {

using screens_test::FolderTest;
using ui_test::TmuxSession;
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SetupStored : public FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    fs::create_directories(root_ / "prog");
    fs::create_directories(root_ / "bbs");
    exe_ = root_ / "prog" / "veltrane";
    fs::copy_file(std::string(VELTRANE_BINARY_DIR) + "/veltrane", exe_);
    fs::permissions(exe_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // An old stamp, to see that a store keeps it.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(exe_, old);
  }

  // The program in the board's folder, drive C: over the test's folder and
  // the front-ends along PATH.
  std::string Command(const std::string& args = "") const {
    return "cd " + TmuxSession::Quote((root_ / "bbs").string()) + " && VELTRANE_DRIVES=" +
           TmuxSession::Quote("C=" + root_.string() + ";W=" + (root_ / "bbs").string()) +
           " PATH=" + TmuxSession::Quote(std::string(VELTRANE_BINARY_DIR) + ":/usr/bin:/bin") +
           " ASAN_OPTIONS=detect_leaks=0 " + TmuxSession::Quote(exe_.string()) + args;
  }

  struct Stamp {
    fs::file_time_type time;
    fs::perms mode;
  };
  Stamp StampOf() const { return {fs::last_write_time(exe_), fs::status(exe_).permissions()}; }

  // Sends keys and waits for a text; a message about a program that is not
  // on the PATH is answered on the way.
  static void KeysUntil(TmuxSession& t, const std::string& keys, const std::string& text) {
    t.Keys(keys);
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
      const std::string screen = t.Screen();
      if (screen.find("Press Any Key!") != std::string::npos) t.Keys("Space");
      return screen.find(text) != std::string::npos;
    })) << "waiting for " << text << " after " << keys << ":\n" << t.Screen();
  }

  // Opens the setup and changes a field on pages 1, 2 and 11: the default
  // method to .ARJ, the log file to C:\BBS\OTHER.LOG, the failed delay to 9.
  static void OpenSetupAndEdit(TmuxSession& t) {
    KeysUntil(t, "F2", "Veltrane Set-Up");
    KeysUntil(t, "Space", ".ARJ");
    KeysUntil(t, "NPage", "Path/FileName Set-Up");
    KeysUntil(t, "Tab C-y", "Veltrane.Log File");
    t.Type("C:\\BBS\\OTHER.LOG");
    KeysUntil(t, "Tab", "C:\\BBS\\OTHER.LOG");
    KeysUntil(t, "C-NPage", "Page 11");
    KeysUntil(t, "Up Up Up Up Up Up Up C-y", "File Failed:");
    t.Type("9");
    KeysUntil(t, "Tab", "File Failed: 9");
    KeysUntil(t, "Escape", "Save Set-Up?");
  }

  fs::path exe_;
};

TEST_F(SetupStored, EscLeavesTheFileAloneAndCtrlEnterStoresKeepingModeAndStamp) {
  std::string installed;
  Stamp stamp;
  {
    TmuxSession t(Command());
    ASSERT_TRUE(t.WaitForText("Command Keys")) << t.Screen();
    installed = ReadAll(exe_);  // the first start stored its installation
    stamp = StampOf();
    OpenSetupAndEdit(t);
    KeysUntil(t, "Escape", "Exit command = 4");
    EXPECT_EQ(t.Screen().find("Veltrane Set-Up"), std::string::npos);
    // The edits hold for this run: the setup opens with them.
    KeysUntil(t, "F2", "Veltrane Set-Up");
    EXPECT_NE(t.Screen().find(".ARJ"), std::string::npos);
    KeysUntil(t, "Escape", "Save Set-Up?");
    KeysUntil(t, "Escape", "Exit command = 4");
    KeysUntil(t, "Escape", "PROGRAM ENDED");
  }
  EXPECT_TRUE(ReadAll(exe_) == installed) << "Esc in the save dialog changed the executable";
  {
    TmuxSession t(Command());
    ASSERT_TRUE(t.WaitForText("Command Keys")) << t.Screen();
    OpenSetupAndEdit(t);
    KeysUntil(t, "C-j", "Exit command = 47");
    KeysUntil(t, "Escape", "PROGRAM ENDED");
  }
  const std::string stored = ReadAll(exe_);
  ASSERT_EQ(stored.size(), installed.size());
  EXPECT_NE(stored, installed);
  const Stamp after = StampOf();
  EXPECT_TRUE(after.time == stamp.time) << "the store changed the time stamp";
  EXPECT_EQ(after.mode, stamp.mode);
  {
    // A fresh start shows the stored values.
    TmuxSession t(Command());
    ASSERT_TRUE(t.WaitForText("Command Keys")) << t.Screen();
    KeysUntil(t, "F2", ".ARJ");
    KeysUntil(t, "NPage", "C:\\BBS\\OTHER.LOG");
    KeysUntil(t, "C-NPage", "File Failed: 9");
    KeysUntil(t, "Escape", "Save Set-Up?");
    KeysUntil(t, "Escape", "Exit command = 4");
    KeysUntil(t, "Escape", "PROGRAM ENDED");
  }
  // ... and a run uses them: its log goes to the new name.
  std::ofstream(root_ / "bbs" / "readme.txt") << "hello\r\n";
  {
    TmuxSession t(Command(" C:\\\\BBS\\\\README.TXT"));
    ASSERT_TRUE(t.WaitForText("PROGRAM ENDED")) << t.Screen();
  }
  EXPECT_NE(ReadAll(root_ / "bbs" / "OTHER.LOG").find("README.TXT"), std::string::npos);
}

}  // namespace
