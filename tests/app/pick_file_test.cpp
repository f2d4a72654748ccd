// F3 on the run screen: the file-open dialog fills the path and file name.
#include "app/pick_file.h"

#include <gtest/gtest.h>

#include "platform/fs_fixture.h"
#include "screens/run_screen.h"
#include "ui/snapping_keys.h"

namespace {

namespace Key = platform::Key;
using ui_test::SnappingKeys;

class PickFileTest : public fs_test::FsTest {
 protected:
  void SetUp() override {
    fs_test::FsTest::SetUp();
    platform::Console().Clear();
    Write(C("bbs/newfile.zip"), "n");
    Write(C("bbs/uploads/up.zip"), "u");
    Write(C("newfile.zip"), "n");
    app::InstallFilePicker();
  }
  void TearDown() override {
    screens::RunHooks().pickFile = nullptr;
    fs_test::FsTest::TearDown();
  }
  // The run screen from C:\BBS; the keys, then Ctrl-Enter. Row 2 and 3 of
  // the screen are kept as they stood before Ctrl-Enter.
  screens::RunRequest Run(std::deque<platform::KeyCode> keys) {
    EXPECT_EQ(platform::ChangeDirectory("C:\\BBS"), platform::DosOk);
    keys_ = SnappingKeys();
    keys_.snapAt = {keys.size()};
    keys_.keys = std::move(keys);
    keys_.keys.push_back(Key::CtrlEnter);
    ui::ScopedKeySource scoped(keys_);
    return screens::RunScreen();
  }
  std::string Row(int row) const { return keys_.snaps.at(keys_.snapAt[0])[static_cast<size_t>(row - 1)].substr(29, 40); }

  SnappingKeys keys_;
};

TEST_F(PickFileTest, PickingSetsThePathAndTheFileName) {
  // The dialog in C:\BBS: .., UPLOADS, NEWFILE.ZIP.
  EXPECT_EQ(Run({Key::F(3), Key::Down, Key::Down, Key::Enter}).fileSpec, "C:\\BBS\\NEWFILE.ZIP");
  EXPECT_EQ(Row(2).substr(0, 24), "File Name:[NEWFILE.ZIP ]");
  EXPECT_EQ(Row(3).substr(0, 18), "Path:     [C:\\BBS ");
  // A file at a drive's root: the path is the root.
  EXPECT_EQ(Run({Key::F(3), Key::Enter, Key::Down, Key::Enter}).fileSpec, "C:\\NEWFILE.ZIP");
  EXPECT_EQ(Row(3).substr(0, 15), "Path:     [C:\\ ");
  // Esc in the dialog changes nothing.
  EXPECT_EQ(Run({Key::F(3), Key::Down, Key::Esc}).fileSpec, "C:\\BBS\\*.*");
}

TEST_F(PickFileTest, ANameTheFieldCannotHoldIsNotPicked) {
  Write(C("bbs/newfile2026.zip"), "n");
  // .., UPLOADS, NEWFILE.ZIP, NEWFILE2026.ZIP: the dialog says why and stays.
  EXPECT_EQ(Run({Key::F(3), Key::End, Key::Up, Key::Up, Key::Enter, Key::Esc}).fileSpec, "C:\\BBS\\*.*");
  EXPECT_EQ(keys_.given, 7u);
  keys_ = SnappingKeys();
  keys_.keys = {Key::End, Key::Up, Key::Up, Key::Enter, Key::Esc};
  keys_.snapAt = {4};
  {
    ui::ScopedKeySource scoped(keys_);
    EXPECT_EQ(app::PickFileForRun(), "");
  }
  EXPECT_NE(keys_.snaps.at(4)[19].find("Name longer than 12 characters"), std::string::npos);
}

}  // namespace
