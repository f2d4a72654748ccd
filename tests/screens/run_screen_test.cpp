// The run screen on the console's cells, driven by scripted keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/screen.h"
#include "screens/help.h"
#include "screens/run_screen.h"
#include "ui/help_file.h"
#include "ui/paged_help_window.h"
#include "ui/key_source.h"

namespace {

namespace fs = std::filesystem;
namespace Key = platform::Key;
using screens::RunRequest;
using screens::RunScreenValues;

// A folder of its own as the current directory, and a PATH that leads
// nowhere, so no help file is found unless a test puts one there.
class RunScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("run_screen_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "empty");
    fs::current_path(dir_);
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    ::setenv("PATH", (dir_ / "empty").c_str(), 1);
    platform::Console().Clear();
    screens::RunHooks() = {};
  }
  void TearDown() override {
    fs::current_path(old_);
    ::setenv("PATH", oldPath_.c_str(), 1);
    screens::CloseHelp();
    screens::RunHooks() = {};
    if (!HasFailure()) fs::remove_all(dir_);
  }

  RunRequest Run(ui::ScriptedKeys keys, RunScreenValues values = {}) {
    ui::ScopedKeySource scoped(keys);
    return screens::RunScreen(std::move(values));
  }

  fs::path old_, dir_;
  std::string oldPath_;
};

TEST_F(RunScreenTest, RunNamesPathAndFileName) {
  struct Case {
    std::string path, typedPath, spec;
  } cases[] = {
      {"C:\\UPLOADS", "", "C:\\UPLOADS\\*.*"},
      {"C:\\", "", "C:\\*.*"},
      {"C:\\UPLOADS", "d:\\files\\", "D:\\FILES\\*.*"},
  };
  for (const Case& c : cases) {
    ui::ScriptedKeys keys;
    if (!c.typedPath.empty()) keys.Add(Key::Tab).Add(Key::Ctrl('y')).Type(c.typedPath);
    keys.Add(Key::CtrlEnter);
    RunScreenValues values;
    values.path = c.path;
    const RunRequest r = Run(keys, values);
    EXPECT_EQ(r.fileSpec, c.spec) << c.path << " " << c.typedPath;
    EXPECT_FALSE(r.subDirectories);
    EXPECT_EQ(r.timeLimitMinutes, 0);
  }
  // A path cleared names the current folder (the run's start directory),
  // not the root of the drive.
  EXPECT_EQ(Run(ui::ScriptedKeys{Key::Tab, Key::Ctrl('y'), Key::CtrlEnter}).fileSpec, "*.*");
  // A path longer than its field is kept whole while it is not edited;
  // the spec is cut to 67 characters.
  RunScreenValues longPath;
  longPath.path = "C:\\" + std::string(40, 'A') + "\\" + std::string(30, 'B');
  EXPECT_EQ(Run(ui::ScriptedKeys{Key::Tab, Key::CtrlEnter}, longPath).fileSpec, (longPath.path + "\\*.*").substr(0, 67));
}

TEST_F(RunScreenTest, TimeLimitAndSubDirectories) {
  struct Case {
    std::string limit, minutes;
    int expected;
  } cases[] = {
      {"Y", "5000", 1440},
      {"Y", "90", 90},
      {"Y", "0", 0},
      {"N", "90", 0},
  };
  for (const Case& c : cases) {
    ui::ScriptedKeys keys;
    keys.Add(Key::Tab).Add(Key::Tab).Type("y").Add(Key::Tab).Type(c.limit).Add(Key::Tab);
    keys.Add(Key::Ctrl('y')).Type(c.minutes).Add(Key::CtrlEnter);
    RunScreenValues values;
    values.path = "C:\\UP";
    const RunRequest r = Run(keys, values);
    EXPECT_EQ(r.timeLimitMinutes, c.expected) << c.limit << " " << c.minutes;
    EXPECT_TRUE(r.subDirectories);
    EXPECT_EQ(r.fileSpec, "C:\\UP\\*.*");
  }
}

TEST_F(RunScreenTest, LayoutAndEscRestoresTheScreen) {
  platform::Screen& s = platform::Console();
  for (int row = 1; row <= 25; ++row) s.WriteText(row, 1, std::string(80, '.'), 0x17);
  const platform::CellGrid before = s.Cells();
  RunScreenValues values;
  values.path = "C:\\BBS";
  platform::CellGrid shown{};
  screens::RunHooks().setup = [&] { shown = s.Cells(); };
  const RunRequest r = Run(ui::ScriptedKeys{Key::F(2), Key::Esc}, values);
  EXPECT_EQ(r.fileSpec, "");
  EXPECT_EQ(s.Cells(), before);
  // What the setup hook saw: the command line on row 10, the form's
  // interior at columns 30 to 79 of rows 2 to 5.
  auto row = [&](int at, int c, int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += static_cast<char>(shown[static_cast<size_t>(at - 1)][static_cast<size_t>(c - 1 + i)].ch);
    return t;
  };
  EXPECT_EQ(row(10, 1, 80), screens::RunCommandLine);
  EXPECT_EQ(shown[9][0].attr, 0x4F);
  EXPECT_EQ(row(11, 1, 3), "...");
  EXPECT_EQ(row(2, 30, 24), "File Name:[*.*         ]");
  EXPECT_EQ(row(3, 30, 18), "Path:     [C:\\BBS ");
  EXPECT_EQ(row(3, 77, 3), "]  ");
  EXPECT_EQ(row(4, 30, 12), "Sub Dir:   N");
  EXPECT_EQ(row(5, 30, 27), "Time Limit: N Minutes: 0   ");
  EXPECT_EQ(shown[0][28].ch, 218);  // the frame just outside the interior
  EXPECT_EQ(shown[5][79].ch, 217);
}

TEST_F(RunScreenTest, PickFillsPathAndName) {
  int picks = 0;
  screens::RunHooks().pickFile = [&] { return ++picks == 1 ? std::string("C:\\BBS\\NEWFILE.ZIP") : std::string(); };
  // The second pick comes back empty and changes nothing.
  const RunRequest r = Run(ui::ScriptedKeys{Key::F(3), Key::F(3), Key::CtrlEnter});
  EXPECT_EQ(picks, 2);
  EXPECT_EQ(r.fileSpec, "C:\\BBS\\NEWFILE.ZIP");
  screens::RunHooks().pickFile = [] { return std::string("c:\\averylongname.zip"); };
  EXPECT_EQ(Run(ui::ScriptedKeys{Key::F(3), Key::CtrlEnter}).fileSpec, "C:\\AVERYLONGNAM");
}

TEST_F(RunScreenTest, HelpFromTheFileFoundFirst) {
  // Without a help file F1 does nothing at all.
  EXPECT_FALSE(screens::InitHelp());
  platform::CellGrid afterF1{}, beforeF1{};
  screens::RunHooks().setup = [&] { beforeF1 = platform::Console().Cells(); };
  screens::RunHooks().pickFile = [&] {
    afterF1 = platform::Console().Cells();
    return std::string();
  };
  EXPECT_EQ(Run(ui::ScriptedKeys{Key::F(2), Key::F1, Key::F(3), Key::Esc}).fileSpec, "");
  EXPECT_EQ(afterF1, beforeF1);

  // Along the PATH, in lower case; the one in the current folder wins.
  std::ofstream(dir_ / "empty" / "veltrane.hlp") << ".topic 51 File Name\nName from the PATH.\n";
  ASSERT_TRUE(screens::InitHelp());
  EXPECT_EQ(fs::path(screens::HelpFilePath()), dir_ / "empty" / "veltrane.hlp");
  std::ofstream(dir_ / "VELTRANE.HLP") << ".topic 51 File Name\nThe name to process.\n.topic 57 Editor\nEdit.\n"
                                          ".topic 60 Dialog\nPick.\n";
  ASSERT_TRUE(screens::InitHelp());
  EXPECT_EQ(fs::path(screens::HelpFilePath()), dir_ / "VELTRANE.HLP");

  std::string shownTitle, shownText;
  screens::RunHooks().pickFile = [] { return std::string(); };
  ui::ScriptedKeys keys;
  keys.Add(Key::F1);
  // The help window takes the keys until it is closed: look at it from
  // inside by a key the window ignores.
  struct Peek : ui::KeySource {
    ui::ScriptedKeys& inner;
    std::string& title;
    std::string& text;
    Peek(ui::ScriptedKeys& k, std::string& t, std::string& x) : inner(k), title(t), text(x) {}
    platform::KeyCode Next() override {
      if (title.empty() && inner.Left() == 2) {  // F1 taken: the help window asks
        title = std::string(platform::Console().RowText(7).substr(8, 64));
        text = std::string(platform::Console().RowText(8).substr(8, 64));
      }
      return inner.Next();
    }
  };
  keys.Add(Key::Esc).Add(Key::Esc);
  Peek peek(keys, shownTitle, shownText);
  ui::ScopedKeySource scoped(peek);
  const platform::CellGrid before = platform::Console().Cells();
  EXPECT_EQ(screens::RunScreen({}).fileSpec, "");
  EXPECT_NE(shownTitle.find(" File Name "), std::string::npos) << shownTitle;
  EXPECT_EQ(shownText.substr(0, 22), " The name to process. ");
  EXPECT_EQ(platform::Console().Cells(), before);
}

TEST_F(RunScreenTest, TopicsOfTheRequests) {
  using ui::HelpAsker;
  EXPECT_EQ(screens::HelpTopicFor(HelpAsker::Field, 51), 51);
  EXPECT_EQ(screens::HelpTopicFor(HelpAsker::Field, 0), 0);
  EXPECT_EQ(screens::HelpTopicFor(HelpAsker::Editor, 3), 57);
  EXPECT_EQ(screens::HelpTopicFor(HelpAsker::FileDialog, 0), 60);
}

// The shipped help file has a topic for every number the screens ask for,
// and every line fits the help window.
TEST(HelpFileTest, ShippedFileCoversEveryTopic) {
  std::string error;
  const auto file = ui::HelpFile::Load(std::string(VELTRANE_BINARY_DIR) + "/VELTRANE.HLP", error);
  ASSERT_TRUE(file) << error;
  for (int topic = 1; topic <= 60; ++topic) {
    if (topic == 16 || topic == 58 || topic == 59) continue;
    const ui::HelpTopic* t = file->Find(topic);
    ASSERT_NE(t, nullptr) << topic;
    EXPECT_FALSE(t->lines.empty()) << topic;
    EXPECT_FALSE(t->title.empty()) << topic;
    for (const std::string& line : t->lines) EXPECT_LE(line.size(), 62u) << topic << ": " << line;
    // Pages end where the text says, never cut by the window's 11 rows.
    const auto breaks = std::count(t->lines.begin(), t->lines.end(), std::string("\f"));
    EXPECT_EQ(ui::HelpPages(*t, 11).size(), static_cast<size_t>(breaks + 1)) << topic;
  }
}

}  // namespace
