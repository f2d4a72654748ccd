// The caller's line: the program run as the board runs it, with a
// pseudo-terminal standing in for the caller's modem line on COM2 (node 2's
// DOOR.SYS names it). The test reads everything the caller receives.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <regex>
#include <string>
#include <vector>

#include "entry_fixture.h"
#include "shared/modem_pty.h"

namespace entry_test {
namespace {

using test_support::ModemPty;
using test_support::SameSettings;

// DOS folder of the board's uploads; UploadPath joins a name onto it with a backslash.
constexpr const char* Uploads = "C:\\WC\\FILES\\UPLOADS";
const std::string Esc = "\x1b";
// The log lines for node 2's port with and without a carrier, counted in the logs below.
const std::string Carrier = "Port: 2  Carrier detected!";
const std::string NoCarrier = "Port: 2  ############## Carrier NOT detected! ##############";

std::string UploadPath(const std::string& name) { return std::string(Uploads) + "\\" + name; }

// The search restarts one character after each hit, so overlapping occurrences count: "aa" occurs
// twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The caller's 80x24 ANSI terminal: what the bytes leave on its screen
// (code page 437 bytes as they came, colours ignored).
class CallerTerminal {
 public:
  static constexpr int Rows = 24;
  static constexpr int Cols = 80;

  // An escape sequence runs from Esc [ to the first byte in '@'..'~'; one cut off at the end of
  // the bytes ends the parse, and a colour sequence ending in 'm' reaches Sequence but changes
  // nothing.
  explicit CallerTerminal(const std::string& bytes) {
    Clear();
    for (size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= '@' && bytes[end] <= '~')) ++end;
        if (end == bytes.size()) break;
        Sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end;
      } else if (c == '\r') {
        col_ = 0;
      } else if (c == '\n') {
        LineFeed();
      } else {
        // Writing in column 80 leaves the cursor past the edge, and a following carriage return
        // then moves to column 0 without an extra line.
        if (col_ == Cols) {  // wraps only when another character comes
          col_ = 0;
          LineFeed();
        }
        screen_[row_][col_++] = c;
      }
    }
  }
  std::string Row(int row) const { return screen_[row - 1]; }  // 1-based

 private:
  void Clear() {
    for (std::string& line : screen_) line.assign(Cols, ' ');
  }
  // On the bottom row a line feed scrolls every row up one and blanks the last.
  void LineFeed() {
    if (row_ + 1 < Rows) {
      ++row_;
      return;
    }
    for (int r = 0; r + 1 < Rows; ++r) screen_[r] = screen_[r + 1];
    screen_[Rows - 1].assign(Cols, ' ');
  }
  // Parameters split on ';', an empty one counting as 0: "8;41" gives {8, 41}, so 'H' moves to row
  // 7, column 40 (0-based); a bare "[D" gives {0} and still moves one left, never past column 0.
  // Only 'J' with 2 clears.
  void Sequence(const std::string& parameters, char final) {
    std::vector<int> numbers;
    std::string part;
    for (char c : parameters + ";") {
      if (c == ';') {
        numbers.push_back(part.empty() ? 0 : std::stoi(part));
        part.clear();
      } else {
        part.push_back(c);
      }
    }
    if (final == 'H') {
      row_ = std::clamp(numbers[0] > 0 ? numbers[0] - 1 : 0, 0, Rows - 1);
      col_ = std::clamp(numbers.size() > 1 && numbers[1] > 0 ? numbers[1] - 1 : 0, 0, Cols - 1);
    } else if (final == 'D') {
      col_ = std::max(0, col_ - std::max(1, numbers[0]));
    } else if (final == 'J' && numbers[0] == 2) {
      Clear();
    }
  }

  std::array<std::string, Rows> screen_;
  int row_ = 0;
  int col_ = 0;
};

class CallerLineTest : public EntryTest {
 protected:
  // The program's COM2 is pointed at the pseudo-terminal, and the line's settings are taken before
  // any run so that the state the program leaves can be compared with them.
  void SetUp() override {
    EntryTest::SetUp();
    ASSERT_TRUE(pty_.Ready());
    childEnv_ = {{"VELTRANE_COM2", pty_.Device()}};
    boardSettings_ = pty_.Settings();
    StoreConfig();
    MakeBoard();
  }

  // Reads what reaches the caller while the program runs.
  Trigger CallerReads() {
    // The check only collects what the line has received so far and answers false.
    return {[this] {
              received_ += pty_.Receive();
              return false;
            },
            [](pid_t, int) {}};
  }
  ChildRun RunReading(const std::vector<std::string>& parameters, std::vector<Trigger> triggers = {}) {
    triggers.push_back(CallerReads());
    ChildRun run = Run(parameters, triggers);
    // Bytes still waiting after the program has ended are collected too.
    received_ += pty_.Receive();
    return run;
  }
  // Node 2's DOOR.SYS names COM2: with the given graphics line, which the tests set to "GR" or
  // "NG".
  void NodeTwoGraphics(const std::string& graphicsLine) {
    WriteText(Host("C:\\WC\\WCWORK\\NODE2") / "DOOR.SYS",
              wildcat::demo::DoorSysText({2, true, "COM2:", graphicsLine, 52}));
  }
  // The settings the board left, HUPCL cleared when the line was used.
  void ExpectLineAsTheBoardLeftIt(bool used = true) {
    const termios after = pty_.Settings();
    // HUPCL is the only setting allowed to differ, and only when the program used the line.
    if (used) {
      EXPECT_EQ(after.c_cflag & HUPCL, 0u) << "closing the line must never hang the caller up";
    }
    EXPECT_TRUE(SameSettings(after, boardSettings_, used ? HUPCL : 0))
        << "speed, size, parity and flow as the board set them";
  }
  // A stand-in for the unpacker that waits for the test's word before it
  // does the real work.
  void WaitingUnpacker() {
    // The script writes its process id to "started", polls for "go" every 0.05 s up to 1200 times
    // (about 60 s), then execs the real unpacker with the same arguments.
    const fs::path tool = cwd_ / "PKUNZIP.EXE";
    WriteText(tool, "#!/bin/sh\necho $$ > '" + (root_ / "started").string() + "'\n" + "i=0; while [ ! -e '" +
                        (root_ / "go").string() + "' ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n" +
                        "exec '" + std::string(VELTRANE_BINARY_DIR) + "/PKUNZIP.EXE' \"$@\"\n");
    // Owner read, write and execute, so the script can be run.
    fs::permissions(tool, fs::perms::owner_all);
  }

  ModemPty pty_;
  termios boardSettings_{};
  std::string received_;
};

TEST_F(CallerLineTest, TheCallerSeesTheWindowOfEveryUpload) {
  // Kept to compare the screen with and without colour at the end.
  std::vector<std::string> screens;  // the caller's final screen of each case
  for (const std::string graphics : {"GR", "NG"}) {
    SCOPED_TRACE(graphics);
    received_.clear();
    // The log and the board are removed on each pass, so the counts below see only that pass.
    fs::remove(root_ / "bin" / "VELTRANE.LOG");
    fs::remove_all(Host("C:\\WC"));
    MakeBoard();
    NodeTwoGraphics(graphics);
    MakeZip(Host(UploadPath("GAME.ZIP")), {{"GAME.TXT", "a game\r\n"}});
    const fs::path staging = root_ / "arj";
    WriteText(staging / "DEMO.TXT", "a demo\r\n");
    // The ARJ upload is made by the host's arj; the log checks below expect it to end up as
    // DEMO.ZIP.
    ASSERT_EQ(std::system(("cd '" + staging.string() + "' && arj a -y '" + Host(UploadPath("DEMO.ARJ")).string() +
                           "' DEMO.TXT >/dev/null 2>&1").c_str()),
              0);

    const ChildRun run = RunReading({"-N2", UploadPath("*.*")});
    EXPECT_EQ(run.exitCode, 0);
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "DEMO.ZIP OK!")) << log;  // repacked into the board's format
    EXPECT_TRUE(Contains(log, "GAME.ZIP OK!")) << log;
    EXPECT_EQ(Count(log, "\r\n" + Carrier + "\r\n"), 2u) << "one for each caller screen:\n" << log;
    EXPECT_EQ(Count(log, "\r\n  " + Carrier + "\r\n"), 1u) << "at the close:\n" << log;
    EXPECT_FALSE(Contains(log, "Apro Error")) << log;

    // A full screen for each upload, the steps marked as they run, the verdicts.
    const std::string& got = received_;
    // One clear of the caller's screen for each of the two uploads.
    ASSERT_EQ(Count(got, Esc + "[2J"), 2u) << got;
    // The check mark byte is placed by moving to column 4 of the step's row and one left; steps 1,
    // 2, 4 and 7 are checked.
    for (int step : {1, 2, 4, 7})
      EXPECT_TRUE(Contains(got, Esc + "[" + std::to_string(step + 1) + ";4H" + Esc + "[D\xFB")) << step;
    // The verdict is written at row 8, column 41, then one left.
    for (const char* verdict : {"DEMO.ARJ OK!", "GAME.ZIP OK!"})
      EXPECT_TRUE(Contains(got, Esc + "[8;41H" + Esc + "[D" + verdict)) << verdict;
    // Counts colour (SGR) sequences: many with graphics, none without.
    const std::regex colour("\x1b\\[[0-9;]*m");
    const auto colours =
        std::distance(std::sregex_iterator(got.begin(), got.end(), colour), std::sregex_iterator());
    if (graphics == "GR") {
      EXPECT_GT(colours, 100);
    } else {
      EXPECT_EQ(colours, 0) << "no colour for a terminal without it";
    }

    // Everything before the last clear is the first upload's window, DEMO.ARJ's.
    const CallerTerminal first(got.substr(0, got.rfind(Esc + "[2J")));
    EXPECT_EQ(first.Row(2).substr(0, 79),
              "\xB3   UnCompressing File!    \xB3 File Name: DEMO.ARJ" + std::string(30, ' ') + "\xB3");
    EXPECT_EQ(first.Row(7).substr(0, 79),
              "\xB3   Adding Arj/Zip Comment!\xB3 Original Compression Method:  .ARJ   New: .ZIP   \xB3");
    const CallerTerminal last(got);
    // The top edge: corner, five horizontals, the name and version between tees, then more
    // horizontals and the separator's tee in column 28.
    EXPECT_EQ(last.Row(1).substr(0, 28), "\xDA\xC4\xC4\xC4\xC4\xC4\xB4Veltrane  3.02\xC3\xC4\xC4\xC4\xC4\xC4\xC2");
    EXPECT_EQ(last.Row(1)[78], '\xBF');
    EXPECT_EQ(last.Row(2).substr(27, 21), "\xB3 File Name: GAME.ZIP");
    EXPECT_EQ(last.Row(7).substr(28, 51), " Original Compression Method:  .ZIP   New: .ZIP   \xB3");
    EXPECT_EQ(last.Row(8).substr(27, 52), "\xB3 Messages: GAME.ZIP OK!" + std::string(27, ' ') + "\xB3");
    // The bottom edge with the separator's tee; column 80 stays blank.
    EXPECT_EQ(last.Row(9), "\xC0" + std::string(26, '\xC4') + "\xC1" + std::string(50, '\xC4') + "\xD9 ");
    EXPECT_EQ(last.Row(15).substr(0, 24), "Returning to Wildcat... ");
    std::string screen;
    for (int row = 1; row <= CallerTerminal::Rows; ++row) screen += last.Row(row) + "\n";
    screens.push_back(screen);
    ExpectLineAsTheBoardLeftIt();
  }
  // The terminal model ignores colours, so both passes must leave the same characters.
  EXPECT_EQ(screens[0], screens[1]) << "with and without colour the caller sees the same window";
}

TEST_F(CallerLineTest, TheCallerSeesTheVerdictOfAFailedUpload) {
  // A member carrying the scanner's test signature, so the upload fails the scan.
  MakeZip(Host(UploadPath("FREEGAME.ZIP")), {{"SETUP.COM", TestSignatureText()}});
  const ChildRun run = RunReading({"-N2", UploadPath("FREEGAME.ZIP")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadText(Host("C:\\WC\\WCWORK\\NODE2") / "SCANFILE.BAD"), "FREEGAME.ZIP did not pass scan!\r\n");
  EXPECT_TRUE(Contains(received_, "** VIRUS DETECTED! **")) << received_;
  EXPECT_TRUE(Contains(received_, "  SETUP.COM  Found: ")) << received_;
  // The finding filled the message line; the verdict after it leaves
  // nothing of it behind, and the frame's edge stands.
  const CallerTerminal screen(received_);
  // The 38-wide message area ends in column 77: seven blanks pad the 31-character verdict, and
  // column 78 keeps the window's own blank before the edge.
  EXPECT_EQ(screen.Row(8).substr(27, 52),
            "\xB3 Messages: FREEGAME.ZIP did not pass scan!" + std::string(8, ' ') + "\xB3");
}

TEST_F(CallerLineTest, NothingReachesTheLineWithoutACallerOnIt) {
  MakeZip(Host(UploadPath("GAME.ZIP")), {{"GAME.TXT", "a game\r\n"}});
  struct Case {
    std::vector<std::string> parameters;
    const char* why;
  };
  // Three runs without a caller on node 2's line: a local logon, no DOOR.SYS, and the -B option.
  for (const Case& c : {Case{{"-N3", UploadPath("GAME.ZIP")}, "DOOR.SYS names COM0: a local logon"},
                        Case{{"-N1", UploadPath("GAME.ZIP")}, "no DOOR.SYS"},
                        Case{{"-N2", "-B", UploadPath("GAME.ZIP")}, "-B: the caller's display is off"}}) {
    fs::remove(root_ / "bin" / "VELTRANE.LOG");
    received_.clear();
    const ChildRun run = RunReading(c.parameters);
    EXPECT_EQ(run.exitCode, 0) << c.why;
    EXPECT_EQ(received_, "") << c.why;
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "GAME.ZIP OK!")) << c.why << "\n" << log;
    EXPECT_FALSE(Contains(log, "Port:")) << c.why << "\n" << log;
    EXPECT_FALSE(Contains(log, "Apro Error")) << c.why << "\n" << log;
  }
  // The line was never used, so HUPCL must be left as the board set it as well.
  ExpectLineAsTheBoardLeftIt(false);
}

TEST_F(CallerLineTest, TheCallerHangsUpWhileAToolRuns) {
  MakeZip(Host(UploadPath("NEWGAME.ZIP")),
          {{"GAME.EXE", std::string(4000, 'G')}, {"FILE_ID.DIZ", "The best new game of the year\r\n"}});
  // The unpacker is held so that the hang-up falls while a child tool runs.
  WaitingUnpacker();
  std::string beforeHangUp;
  termios inUse{};
  // Once the tool has started, the settings in use and what the caller has received are captured,
  // the carrier is dropped and the tool is let go.
  const Trigger hangUp = {[this] { return ToolStarted(); },
                          [&](pid_t, int) {
                            inUse = pty_.Settings();
                            beforeHangUp = received_ + pty_.Receive();
                            pty_.HangUp();
                            ReleaseTool();
                          }};
  // -KS: software flow control on the line while the program has it.
  const ChildRun run = RunReading({"-N2", "-KS", UploadPath("NEWGAME.ZIP")}, {hangUp});
  // -KS turns on both directions of software flow control while the program has the line.
  EXPECT_EQ(inUse.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
  EXPECT_EQ(inUse.c_cflag & HUPCL, 0u);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(Contains(beforeHangUp, "UnCompressing NEWGAME.ZIP!")) << beforeHangUp;
  const std::string log = Log();
  EXPECT_TRUE(Contains(log, "\r\n" + Carrier + "\r\n")) << log;
  EXPECT_TRUE(Contains(log, "NEWGAME.ZIP OK!")) << log;
  EXPECT_TRUE(Contains(log, "\r\n  " + NoCarrier + "\r\n")) << log;
  EXPECT_FALSE(Contains(log, "Apro Error")) << "a caller who hangs up is no error:\n" << log;
  EXPECT_FALSE(fs::exists(Host("C:\\WC\\WCWORK\\NODE2") / "SCANFILE.BAD"));
  // The upload is still stored, with the description taken from its FILE_ID.DIZ.
  const auto record = StoredRecord("NEWGAME.ZIP");
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->Description.Text(), "The best new game of the year");
}

TEST_F(CallerLineTest, ALineThatCannotBeOpenedLeavesTheUploadAsUsual) {
  // A device path that does not exist, so opening COM2 fails; the error is logged once and the
  // upload is processed as usual.
  const std::string missing = (root_ / "ttyNONE").string();
  childEnv_ = {{"VELTRANE_COM2", missing}};
  MakeZip(Host(UploadPath("GAME.ZIP")), {{"GAME.TXT", "a game\r\n"}});
  const ChildRun run = RunReading({"-N2", UploadPath("GAME.ZIP")});
  EXPECT_EQ(run.exitCode, 0);
  const std::string log = Log();
  EXPECT_EQ(Count(log, "Apro Error: 20002 Cannot open COM2 (" + missing + "): No such file or directory\r\n"), 1u)
      << log;
  EXPECT_TRUE(Contains(log, "GAME.ZIP OK!")) << log;
  EXPECT_FALSE(Contains(log, "Port:")) << log;
  EXPECT_FALSE(fs::exists(Host("C:\\WC\\WCWORK\\NODE2") / "SCANFILE.BAD"));
}

// The caller reads nothing: the first wait for the line is ended at the
// console (a function key does not end it, Esc does), and no later send or
// drain waits again. Both uploads are processed.
TEST_F(CallerLineTest, ACallerWhoReadsNothingHoldsNothingUp) {
  MakeZip(Host(UploadPath("A.ZIP")), {{"ONE.TXT", "one\r\n"}});
  MakeZip(Host(UploadPath("B.ZIP")), {{"TWO.TXT", "two\r\n"}});
  // The number of '.' bytes put on the line, which is all the caller receives in the end.
  const size_t filler = pty_.FillLine();
  // Typed ahead: the driver reads one key before the first file; the link's
  // wait reads the rest.
  const ChildRun run = Run({"-N2", UploadPath("*.ZIP")}, {{[] { return true; }, [](pid_t, int terminal) {
                                                             // "a", then Esc O P (the F1 key), then a bare Esc.
                                                             const std::string keys = "a" + Esc + "OP" + Esc;
                                                             ASSERT_EQ(::write(terminal, keys.data(), keys.size()),
                                                                       static_cast<ssize_t>(keys.size()));
                                                           }}});
  EXPECT_EQ(run.exitCode, 0);
  const std::string log = Log();
  // The cancelled wait is the only error logged.
  EXPECT_EQ(Count(log, "Apro Error: "), 1u) << log;
  EXPECT_TRUE(Contains(log, "Apro Error: 10125 Operation canceled\r\n")) << log;
  EXPECT_TRUE(Contains(log, "A.ZIP OK!")) << log;
  EXPECT_TRUE(Contains(log, "B.ZIP OK!")) << "the Esc was the wait's, not the run's:\n" << log;
  EXPECT_TRUE(Contains(log, "\r\n  " + Carrier + "\r\n")) << "the caller is still there:\n" << log;

  // The line never took a byte: what waited in the buffer was dropped at
  // the close, not half sent.
  EXPECT_EQ(pty_.Receive(), std::string(filler, '.'));
  // The line was used, so HUPCL must be cleared.
  ExpectLineAsTheBoardLeftIt();
}

}  // namespace
}  // namespace entry_test
