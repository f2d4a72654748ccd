// The setup screen on the console's cells, driven by scripted keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "config/choices.h"
#include "config/config_block.h"
#include "config/day_number.h"
#include "config/utility_startup.h"
#include "platform/environment_override.h"
#include "screens/setup_fields.h"
#include "screens/setup_screen.h"
#include "screens/setup_static_texts.h"
#include "screens_folder.h"
#include "setup_session.h"
#include "ui/colors.h"

namespace {

using namespace screens;
using namespace screens_test;
namespace fs = std::filesystem;

// Each test gets drive C on the temporary folder, with the bbs folder as the current directory.
// PATH points only at the tools folder. The global configuration is replaced by a fresh record and
// restored in TearDown.
class SetupScreenTest : public FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    fs::create_directories(root_ / "bbs");
    fs::create_directories(root_ / "tools");
    platform::SetDriveMap("C=" + root_.string());
    fs::current_path(root_ / "bbs");
    path_.Set("PATH", (root_ / "tools").string());
    // config::Config is global, so a copy is kept. Without it, one test's edits would leak into
    // the next.
    saved_ = config::Config;
    config::Config = config::FreshConfigRecord();
    config::Config.InstallState = config::InstallDone;
    config::Config.WorkDrive = 'C';
    config::Config.LogFileName = "C:\\BBS\\VELTRANE.LOG";
    config::Config.BadListFileName = "C:\\BBS\\VELTRANE.BAD";
    config::Config.DidListFileName = "C:\\BBS\\VELTRANE.DID";
    config::Config.AddListFileName = "";
    // The work drive's information is read again after WorkDrive is set to C.
    config::ReadWorkDriveInfo();
    platform::Console().Clear();
  }
  void TearDown() override {
    config::Config = saved_;
    FolderTest::TearDown();
  }
  // Runs the setup with the session's keys; the keys that are left over
  // (Esc from then on) leave it and its save dialog without storing.
  void Run(SessionKeys& keys, SetupCallouts callouts = {}) {
    // For the length of RunSetup, every key the screens read comes from the session's keys.
    ui::ScopedKeySource scoped(keys);
    RunSetup(callouts);
    // This check fails if the setup left before all scripted keys and checks were used.
    EXPECT_TRUE(keys.Done()) << "the setup ended before its keys did";
  }
  // The attribute at a form position on its page.
  static uint8_t AttrAt(int formRow, int formCol) {
    // ScreenRow and ScreenCol map a position on the long form to a place on the screen, for the
    // page that is currently shown.
    return platform::Console().At(ScreenRow(formRow), ScreenCol(formCol)).attr;
  }
  static std::string TextAt(int formRow, int formCol, size_t len) {
    return ScreenText(ScreenRow(formRow), ScreenCol(formCol), len);
  }
  static bool Active(int fieldNumber) {
    const SetupField& f = SetupFieldNumber(fieldNumber);
    // A field counts as active when the cell at its start has the active-field attribute.
    return AttrAt(f.FieldRow, f.FieldCol) == ui::Attr::ActiveField;
  }
  // Keys that go from field 1 to field n (every field between enterable).
  static void TabTo(SessionKeys& keys, int from, int to) { keys.Repeat(Key::Tab, to - from); }

  platform::EnvironmentOverride path_;
  config::ConfigRecord saved_;
};

TEST_F(SetupScreenTest, EveryStaticTextAndPromptStandsOnItsPage) {
  // Every program can be found, so leaving a page shows no message.
  for (const SetupField& f : SetupFields()) {
    if (f.Role != SetupRole::Program) continue;
    // std::get throws if a Program field is ever bound to something other than a PString<12>. An
    // executable is made for each program so that no "not found" message covers the page.
    const auto* program = std::get<platform::PString<12>*>(f.Bind(config::Config));
    const fs::path tool = root_ / "tools" / program->Text();
    WriteFile(tool, "#!/bin/sh\n");
    fs::permissions(tool, fs::perms::owner_all);
  }
  SessionKeys keys;
  int lastSlider = 0;
  // One check runs on each of the 11 pages. PgDn is added between pages but not after the last
  // one.
  for (int page = 1; page <= 11; ++page) {
    keys.Then([page, &lastSlider] {
      // Page p holds form rows 18(p-1)+1 to 18p; for example, page 2 holds rows 19 to 36.
      const int first = 18 * (page - 1) + 1, last = 18 * page;
      auto onPage = [&](int row) { return row >= first && row <= last; };
      for (const StaticText& t : SetupStaticTexts()) {
        if (!onPage(t.Row)) continue;
        const uint8_t attr = t.Colour == StaticColour::Title ? ui::Attr::Heading : ui::Attr::Text;
        switch (t.Kind) {
          case StaticKind::Text:
            EXPECT_EQ(TextAt(t.Row, t.Col, t.Text.size()), t.Text) << "page " << page << " row " << t.Row;
            EXPECT_EQ(AttrAt(t.Row, t.Col), attr) << t.Text;
            break;
          case StaticKind::Box:
            // These are the code page 437 box characters: 0xDA is the top-left corner, 0xD9 the
            // bottom-right corner and 0xB3 a vertical bar.
            EXPECT_EQ(TextAt(t.Row, t.Col, 1), "\xDA") << "box at " << t.Row;
            EXPECT_EQ(TextAt(t.LastRow, t.LastCol, 1), "\xD9") << "box at " << t.Row;
            EXPECT_EQ(TextAt(t.Row + 1, t.LastCol, 1), "\xB3") << "box at " << t.Row;
            break;
          case StaticKind::VerticalLine:
            for (int row = t.Row; row <= t.LastRow; ++row) EXPECT_EQ(TextAt(row, t.Col, 1), "\xB3") << row;
            break;
        }
      }
      for (const SetupField& f : SetupFields()) {
        if (!onPage(f.FieldRow) || f.Prompt.empty()) continue;
        // With the default choices, the prompts of fields 4, 5 and 7 must not appear on the page.
        const bool hidden = f.Number == 4 || f.Number == 5 || f.Number == 7;  // by the defaults
        if (hidden) {
          EXPECT_NE(TextAt(f.PromptRow, f.PromptCol, f.Prompt.size()), f.Prompt) << f.Number;
          continue;
        }
        // Fields placed inside their prompt cover part of it.
        const size_t shown = f.FieldRow == f.PromptRow && f.FieldCol > f.PromptCol &&
                                     f.FieldCol < f.PromptCol + static_cast<int>(f.Prompt.size())
                                 ? static_cast<size_t>(f.FieldCol - f.PromptCol)
                                 : f.Prompt.size();
        // When a field starts inside its prompt, only the prompt characters before the field are
        // compared. For example, a 20-character prompt at column 2 with its field at column 10 is
        // checked for 8 characters.
        EXPECT_EQ(TextAt(f.PromptRow, f.PromptCol, shown), f.Prompt.substr(0, shown)) << "field " << f.Number;
      }
      // The frame, its title and the scroll bar's slider on this page.
      EXPECT_NE(platform::Console().RowText(2).find("Veltrane Set-Up"), std::string::npos);
      EXPECT_EQ(platform::Console().At(2, 1).ch, 0xD5);  // double across, single down
      int slider = 0;
      // The slider is character 178 in column 80, rows 3 to 20. If it appears more than once, the
      // lowest row is kept.
      for (int row = 3; row <= 20; ++row)
        if (platform::Console().At(row, 80).ch == 178) slider = row;
      // The slider never moves up from one page to the next. It starts at row 3 on the first page
      // and reaches row 18 or below on the last.
      EXPECT_GE(slider, lastSlider) << "page " << page;
      if (page == 1) {
        EXPECT_EQ(slider, 3);
      }
      if (page == 11) {
        EXPECT_GE(slider, 18);
      }
      lastSlider = slider;
    });
    if (page < 11) keys.Add(Key::PgDn);
  }
  Run(keys);
}

TEST_F(SetupScreenTest, ChoicesStepWithSpacePlusAndMinusAndShowTheirTexts) {
  config::Config.DefaultMethod = config::MethodZoo;
  config::Config.FailedDisposition = config::Disposition::Delete;
  SessionKeys keys;
  // Space steps the method forward from .ZOO to NONE, '-' steps back, and typing letters changes
  // nothing. The final '+' leaves NONE, which is what gets stored.
  keys.Add(' ').Then([] { EXPECT_EQ(TextAt(6, 29, 4), "NONE"); });
  keys.Add('-').Then([] { EXPECT_EQ(TextAt(6, 29, 4), ".ZOO"); });
  keys.Type("zip").Then([] { EXPECT_EQ(TextAt(6, 29, 4), ".ZOO"); });  // typing does not change it
  keys.Add('+');
  keys.Add(Key::Tab).Add(Key::Tab).Add(Key::Tab);  // to the disposition
  keys.Then([] { EXPECT_TRUE(Active(6)); });
  // Four '-' presses step from Delete back round to Delete through Move, None and Rename, so the
  // value stored is unchanged.
  for (const char* shown : {" Move ", " None ", "Rename", "Delete"})
    keys.Add('-').Then([shown] { EXPECT_EQ(TextAt(12, 31, 6), shown); });
  Run(keys);
  EXPECT_EQ(config::Config.DefaultMethod, config::MethodNone);
  EXPECT_EQ(config::Config.FailedDisposition, config::Disposition::Delete);
}

TEST_F(SetupScreenTest, LeavingTheChoicesShowsAndHidesTheirFields) {
  SessionKeys keys;
  // While the basis is None, both of its fields and their prompts are blank.
  keys.Add(Key::Tab).Add(Key::Tab);  // RejectBasis, "None"
  keys.Then([] {
    EXPECT_EQ(TextAt(10, 30, 16), std::string(16, ' '));
    EXPECT_EQ(TextAt(10, 53, 12), std::string(12, ' '));
  });
  // '-' steps None to Age. The matching field is shown only when the cursor leaves the choice, and
  // the cursor then moves into that field.
  keys.Add('-');  // "Age "; nothing appears before the cursor leaves
  keys.Then([] { EXPECT_EQ(TextAt(10, 30, 16), std::string(16, ' ')); });
  keys.Add(Key::Tab);
  keys.Then([] {
    EXPECT_EQ(TextAt(10, 30, 16), "Max Age in Days ");
    EXPECT_EQ(TextAt(10, 53, 12), std::string(12, ' '));
    EXPECT_TRUE(Active(4));  // the cursor goes into the field just shown
  });
  keys.Add(Key::ShiftTab).Add('-').Add(Key::Tab);  // "Date"
  keys.Then([] {
    EXPECT_EQ(TextAt(10, 30, 16), std::string(16, ' '));
    EXPECT_EQ(TextAt(10, 53, 12), "Oldest Date ");
    EXPECT_TRUE(Active(5));
  });
  // 01/01/93 is stored as day number 33968.
  keys.Type("01/01/93").Add(Key::Tab);  // to the disposition
  keys.Add(' ').Then([] { EXPECT_EQ(TextAt(14, 2, 13), std::string(13, ' ')); });  // " None " -> " Move "
  keys.Add(Key::Tab).Then([] {
    EXPECT_EQ(TextAt(14, 2, 13), "Relocate Path");
    EXPECT_TRUE(Active(7));
  });
  // The relocation folder itself must exist.
  keys.Add(Key::Ctrl('y')).Type("C:\\BBS\\BAD").Add(Key::Tab).Then([] {
    EXPECT_NE(platform::Console().RowText(20).find("Path Not Found!"), std::string::npos);
  });
  // Space dismisses the message. The field is then cleared and given a folder that exists, so the
  // cursor can move on.
  keys.Add(' ').Add(Key::Ctrl('y')).Type("C:\\BBS\\").Add(Key::Tab).Add(Key::ShiftTab);
  // The disposition goes back to None, which hides the Relocate Path prompt again. The path typed
  // earlier is still stored.
  keys.Add(Key::Tab).Add(Key::ShiftTab).Add(Key::ShiftTab).Add('-').Add(Key::Tab);  // back to " None "
  keys.Then([] { EXPECT_EQ(TextAt(14, 2, 13), std::string(13, ' ')); });
  Run(keys);
  EXPECT_EQ(config::Config.RejectBasis, config::Reject::ByDate);
  EXPECT_EQ(config::Config.OldestDate, 33968);
  EXPECT_EQ(config::Config.FailedDisposition, config::Disposition::None);
  EXPECT_EQ(config::Config.RelocatePath.Text(), "C:\\BBS\\");
}

TEST_F(SetupScreenTest, DatesOfTheTwoCenturies) {
  config::Config.RejectBasis = config::Reject::ByDate;
  struct Case {
    const char* typed;
    uint16_t day;
  };
  // Two-digit years are split between centuries: 93 means 1993 (day 33968), and 21 means 2021.
  for (const Case& c : {Case{"01/01/93", 33968}, Case{"03/15/21", config::DayNumber(2021, 3, 15)}}) {
    SessionKeys keys;
    keys.Repeat(Key::Tab, 3).Type(c.typed).Add(Key::Tab);
    Run(keys);
    EXPECT_EQ(config::Config.OldestDate, c.day) << c.typed;
  }
  // A date that does not exist keeps the cursor in the field.
  SessionKeys keys;
  // 02/30/93 does not exist. The message appears, and after a key press the cursor is still in the
  // date field.
  keys.Repeat(Key::Tab, 3).Type("02/30/93").Add(Key::Tab);
  keys.Then([] { EXPECT_NE(platform::Console().RowText(20).find("Invalid date .. Press Any Key!"), std::string::npos); });
  keys.Add(' ').Then([] { EXPECT_TRUE(Active(5)); });
  Run(keys);
}

TEST_F(SetupScreenTest, HintsFollowTheCursor) {
  SessionKeys keys;
  auto hint = [](std::string text) {
    return [text] {
      const std::string row(platform::Console().RowText(20));
      if (text.empty()) {
        // An empty hint leaves columns 20 to 70 of row 20 blank.
        EXPECT_EQ(row.substr(19, 51), std::string(51, ' '));
      } else {
        // A hint is centred in 78 columns. "Use space bar to select!" has 24 characters, so it
        // starts at 0-based column 1 + 27 = 28, which is screen column 29.
        const size_t col = 1 + (78 - text.size()) / 2;  // 0-based screen column
        EXPECT_EQ(row.substr(col, text.size()), text);
        EXPECT_EQ(platform::Console().At(20, static_cast<int>(col) + 1).attr, ui::Attr::Hint);
      }
    };
  };
  keys.Then(hint("Use space bar to select!"));
  keys.Repeat(Key::Tab, 4).Then(hint(""));                                    // Selective Scan
  keys.Add(Key::PgDn).Then(hint(""));                                         // Work Drive
  keys.Add(Key::Tab).Then(hint("Press <F3> to select <F4> to edit!"));        // log file
  keys.Add(Key::CtrlPgDn).Then(hint("Use space bar to select!"));             // reserved
  // Ctrl-PgDn jumps to the last page, and 15 Ups from there reach MakeWild.Dat while it is empty.
  keys.Repeat(Key::Up, 15).Then(hint("Press <F3> to select!"));               // MakeWild.Dat
  Run(keys);
}

TEST_F(SetupScreenTest, MakeWildDatIsReadOnlyOnceKnown) {
  config::Config.MakeWildPath = "C:\\WC\\MAKEWILD.DAT";
  SessionKeys keys;
  // Fourteen Ups from the end reach Display Output, field 100.
  keys.Add(Key::CtrlPgDn).Repeat(Key::Up, 14);  // to Display Output
  keys.Then([] { EXPECT_TRUE(Active(100)); });
  // Once MakeWild.Dat holds a name, one more Up reaches field 98 on page 10. The Down that follows
  // returns to 100.
  keys.Add(Key::Up).Then([] {
    EXPECT_TRUE(Active(98));  // the TeleDisk switches, on page 10
    EXPECT_EQ(TextAt(177, 2, 5), "Test:");
  });
  keys.Add(Key::Down).Then([] {
    EXPECT_TRUE(Active(100));
    EXPECT_EQ(TextAt(185, 20, 18), "C:\\WC\\MAKEWILD.DAT");
    // The stored name is shown in the read-only attribute.
    EXPECT_EQ(AttrAt(185, 20), ui::Attr::ReadOnlyField);
  });
  Run(keys);
}

TEST_F(SetupScreenTest, PathCheckKeepsTheCursorUntilTheFolderExists) {
  SessionKeys keys;
  keys.Add(Key::PgDn).Add(Key::Tab);  // the log file
  keys.Add(Key::Ctrl('y')).Type("C:\\NOPE\\VELTRANE.LOG").Add(Key::Tab);
  keys.Then([] {
    EXPECT_NE(platform::Console().RowText(20).find("Path Not Found! .. Press Any Key!"), std::string::npos);
    EXPECT_EQ(platform::Console().At(20, 24).attr, ui::Attr::Alert);
  });
  keys.Add(' ').Then([] { EXPECT_TRUE(Active(14)); });
  // A bare name fails because it has no folder part. Once the field is cleared, the cursor can
  // leave it.
  keys.Add(Key::Ctrl('y')).Type("VELTRANE.LOG").Add(Key::Tab);  // no folder at all
  keys.Then([] { EXPECT_NE(platform::Console().RowText(20).find("Path Not Found!"), std::string::npos); });
  keys.Add(' ').Add(Key::Ctrl('y')).Add(Key::Tab);  // empty passes
  keys.Then([] { EXPECT_TRUE(Active(15)); });
  // A name in a folder that exists is accepted. The current directory is still bbs at the end of
  // the run.
  keys.Add(Key::ShiftTab).Type("C:\\BBS\\NEW.LOG").Add(Key::Tab);
  keys.Then([] { EXPECT_TRUE(Active(15)); });
  Run(keys);
  EXPECT_EQ(config::Config.LogFileName.Text(), "C:\\BBS\\NEW.LOG");
  EXPECT_EQ(fs::current_path(), root_ / "bbs");
}

TEST_F(SetupScreenTest, WorkDriveIsCheckedAndDescribed) {
  const bool haveShm = fs::is_directory("/dev/shm");
  platform::SetDriveMap("C=" + root_.string() + (haveShm ? ";R=/dev/shm" : ""));
  SessionKeys keys;
  keys.Add(Key::PgDn).Then([] {
    EXPECT_EQ(TextAt(24, 28, 30), "Hard Disk                     ");
    EXPECT_NE(TextAt(24, 68, 11), std::string(11, ' '));
  });
  // Q is not mapped, so leaving the field shows the drive message and keeps the cursor on field
  // 11.
  keys.Type("Q").Add(Key::Tab).Then([] {
    EXPECT_NE(platform::Console().RowText(20).find("InvalidDrive! .. Press Any Key!"), std::string::npos);
  });
  keys.Add(' ').Then([] { EXPECT_TRUE(Active(11)); });
  if (haveShm) {
    // A lower-case r is taken as drive R. Leaving the field moves to field 14 and shows the Ram
    // Disk description.
    keys.Type("r").Add(Key::Tab).Then([] {
      EXPECT_TRUE(Active(14));
      EXPECT_EQ(TextAt(24, 28, 30), "Ram Disk                      ");
    });
  }
  Run(keys);
  EXPECT_EQ(config::Config.WorkDrive, haveShm ? 'R' : 'C');
}

TEST_F(SetupScreenTest, ProgramsNotOnThePathAreMarked) {
  fs::path scan = root_ / "tools" / "scan.exe";
  WriteFile(scan, "#!/bin/sh\n");
  fs::permissions(scan, fs::perms::owner_all);
  SessionKeys keys;
  // SCAN.EXE is found as the lower-case scan.exe in the tools folder, so its field shows the
  // normal field attribute.
  keys.Add(Key::PgDn).Add(Key::PgDn).Then([] {
    EXPECT_TRUE(Active(21));  // SCAN.EXE, found
  });
  keys.Add(Key::Tab).Then([] { EXPECT_EQ(AttrAt(42, 29), ui::Attr::Field); });
  keys.Add(Key::ShiftTab).Add(Key::Ctrl('y')).Type("NOSCAN.EXE").Add(Key::Tab);
  keys.Then([] {
    EXPECT_NE(platform::Console().RowText(20).find("File Not Found In Path! ... Press Any Key!"),
              std::string::npos);
  });
  // A program that cannot be found is still accepted once the message is dismissed, but its field
  // is marked in the error attribute.
  keys.Add(' ').Then([] {
    EXPECT_TRUE(Active(22));  // the value is accepted
    EXPECT_EQ(AttrAt(42, 29), ui::Attr::ErrorField);
  });
  keys.Add(Key::PgDn).Then([] {
    // ARJ.EXE exists nowhere on PATH, so it is marked as soon as its page is shown.
    EXPECT_EQ(AttrAt(62, 20), ui::Attr::ErrorField);  // ARJ.EXE is nowhere
  });
  Run(keys);
  EXPECT_EQ(config::Config.ScanCommand.Program.Text(), "NOSCAN.EXE");
}

TEST_F(SetupScreenTest, F3PutsThePickedNameIntoTheMarkedField) {
  WriteFile(root_ / "bbs" / "logs" / "upload.log", "x");
  SessionKeys keys;
  // F3 opens the dialog only on a file field, so on a choice it does nothing.
  keys.Add(Key::F(3));  // on a choice: nothing
  keys.Then([] { EXPECT_EQ(platform::Console().RowText(5).find("File Open"), std::string::npos); });
  keys.Add(Key::PgDn).Add(Key::Tab).Add(Key::F(3));
  keys.Then([] { EXPECT_NE(platform::Console().RowText(5).find("File Open"), std::string::npos); });
  // The relative name is resolved against the current folder, C:\BBS, and stored in upper case.
  keys.Type("logs\\upload.log").Add(Key::Enter);
  keys.Then([] {
    EXPECT_EQ(TextAt(26, 29, 22), "C:\\BBS\\LOGS\\UPLOAD.LOG");
    EXPECT_TRUE(Active(14));
  });
  // Giving up in the dialog changes nothing.
  keys.Add(Key::F(3)).Add(Key::Esc).Then([] { EXPECT_EQ(TextAt(26, 29, 22), "C:\\BBS\\LOGS\\UPLOAD.LOG"); });
  // A name longer than the field is refused rather than cut into another.
  WriteFile(root_ / "bbs" / "averyveryverylongfoldername" / "upload.log", "x");
  // The dialog opens in the folder of the name the field already holds.
  keys.Add(Key::F(3)).Then([] {
    // The dialog opens in the folder of the field's name.
    EXPECT_NE(platform::Console().RowText(7).find(" C:\\BBS\\LOGS "), std::string::npos);
  });
  keys.Type("C:\\BBS\\averyveryverylongfoldername\\upload.log").Add(Key::Enter);
  // A chosen name longer than 40 characters is refused, and the field keeps its old name.
  keys.Then([] { EXPECT_NE(platform::Console().RowText(20).find("Name longer than 40 characters!"), std::string::npos); });
  keys.Add(' ').Then([] { EXPECT_EQ(TextAt(26, 29, 22), "C:\\BBS\\LOGS\\UPLOAD.LOG"); });
  // StandardSetupCallouts wires in the real file dialog, while the plain Run calls use the default
  // callouts.
  Run(keys, StandardSetupCallouts({}));
  EXPECT_EQ(config::Config.LogFileName.Text(), "C:\\BBS\\LOGS\\UPLOAD.LOG");
}

TEST_F(SetupScreenTest, F4EditsTheNamedFileAndNotAnEmptyName) {
  SessionKeys keys;
  keys.Add(Key::F(4));  // no file field: nothing
  keys.Add(Key::PgDn).Add(Key::Tab).Add(Key::F(4));
  // Ctrl-K then x saves the file and leaves the editor, which creates VELTRANE.LOG in bbs.
  keys.Type("first line").Add(Key::Ctrl('k')).Add('x');  // saved and left
  keys.Add(Key::Tab).Add(Key::F(4));  // the add list, empty
  // F4 on an empty name shows a message instead of opening the editor, and the form comes back
  // after a key press.
  keys.Then([] { EXPECT_NE(platform::Console().RowText(20).find("No File Name To Edit!"), std::string::npos); });
  keys.Add(' ').Then([] {
    EXPECT_TRUE(Active(15));
    EXPECT_EQ(TextAt(26, 2, 17), "Veltrane.Log File");  // the form is back
  });
  keys.Add(Key::ShiftTab).Add(Key::F(4)).Then([] {
    EXPECT_EQ(platform::Console().RowText(3).substr(0, 10), "first line");
  });
  keys.Add(Key::Esc);
  Run(keys, StandardSetupCallouts({}));
  std::ifstream in(root_ / "bbs" / "VELTRANE.LOG");
  std::string line;
  std::getline(in, line);
  // getline removes only the '\n', so the trailing '\r' shows that the file was saved with CR LF
  // line endings.
  EXPECT_EQ(line, "first line\r");
}

TEST_F(SetupScreenTest, LeavingAlwaysAsksAndEscKeepsTheEditsInMemory) {
  // Esc, F2 and Ctrl-Enter each open the same Save Set-Up dialog.
  for (platform::KeyCode leave : {Key::Esc, Key::F(2), Key::CtrlEnter}) {
    platform::Console().Clear();
    SessionKeys keys;
    // Space steps DefaultMethod by one. Its value after the run is before + 1, so leaving with Esc
    // keeps the edit in memory even though nothing is saved.
    keys.Add(' ').Add(leave).Then([] {
      EXPECT_NE(platform::Console().RowText(7).find("  Save Set-Up?  "), std::string::npos);
      EXPECT_EQ(ScreenText(10, 12, 13), "Save File As:");
      EXPECT_EQ(ScreenText(14, 19, 10), "<ESC> Quit");
      EXPECT_EQ(ScreenText(14, 44, 17), "<Ctrl-Enter> Save");
    });
    // Tab, F2 and a letter leave the dialog open; of the keys tried, only Esc closes it.
    keys.Add(Key::Tab).Add(Key::F(2)).Add('x');  // nothing else closes it
    keys.Then([] { EXPECT_NE(platform::Console().RowText(7).find("  Save Set-Up?  "), std::string::npos); });
    keys.Add(Key::Esc);
    const uint8_t before = config::Config.DefaultMethod;
    Run(keys);
    EXPECT_EQ(config::Config.DefaultMethod, before + 1) << leave;
    bool said = false;
    for (int row = 1; row <= 25; ++row)
      said = said || platform::Console().RowText(row).find("Exit command = 4") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_EQ(platform::Console().RowText(2).find("Veltrane Set-Up"), std::string::npos);  // closed
  }
}

}  // namespace
