/*
 * Tests the local status window on the console and the copy sent to the caller. ShowStatus moves a
 * mark down the step rows, fills the value fields and the message line, and sends the caller only
 * what changed. DrawStatusScreen and DrawFrame lay out the frame, and ShowCallerScreen sends the
 * caller's whole window line by line in 79 columns. The sink collects every byte sent, so the
 * tests compare exact escape sequences.
 */
#include <regex>
#include <vector>

#include "status/caller_screen.h"
#include "status/log_file.h"
#include "status/status_screen.h"
#include "status_fixture.h"

namespace {

const std::string Esc = "\x1b";
const std::string White = Esc + "[1;37m";
const std::string Yellow = Esc + "[1;33m";
// Closing sequence of each update: white, cursor to row 11 column 1, one step left, then a space.
const std::string Park = White + Esc + "[11;1H" + Esc + "[D ";

// A step mark: the cursor goes to column 4 of the row and one step left to column 3, writes the
// mark, then a carriage return.
std::string Mark(int row, char mark) { return White + Esc + "[" + std::to_string(row) + ";4H" + Esc + "[D" + mark + "\r"; }
// The caller's message is reached the same way: column 41, then one step left to column 40.
std::string Message(const std::string& text) { return Yellow + Esc + "[8;41H" + Esc + "[D" + text; }
std::string Repeat(char c, int n) { return std::string(n, c); }

// Console text of a row from a column on.
std::string Text(int row, int col, int length) {
  // Columns are counted from 1, so col - 1 indexes the row text.
  return std::string(platform::Console().RowText(row).substr(col - 1, length));
}
uint8_t Attr(int row, int col) { return platform::Console().At(row, col).attr; }

// Text and attribute of a written span, checked cell by cell.
void ExpectSpan(int row, int col, const std::string& text, uint8_t attr) {
  EXPECT_EQ(Text(row, col, static_cast<int>(text.size())), text) << "row " << row << " col " << col;
  for (size_t i = 0; i < text.size(); ++i)
    EXPECT_EQ(Attr(row, col + static_cast<int>(i)), attr) << "row " << row << " col " << col + i;
}

// Draws the window once in SetUp with a known file and extensions, so each test starts from the
// same window.
class ShowStatusTest : public status_test::StatusTest {
 protected:
  void SetUp() override {
    StatusTest::SetUp();
    app::TopFileName = "C:\\UPLOADS\\GAME.ZIP";
    app::OriginalExtension = ".ZIP";
    app::TargetExtension = ".ARJ";
    status::DrawStatusScreen();
  }
};

// Step 1 marks row 2, and step n marks row n + 1. 65 seconds show as 1:05, and 100000 to 80000
// bytes give the change text. The message fills 40 columns on the console but 38 for the caller.
TEST_F(ShowStatusTest, AStepMarksItsRowAndShowsValuesAndMessage) {
  AdvanceSeconds(65);
  status::BytesBefore = 100000;
  status::BytesAfter = 80000;
  status::ShowStatus(1, "Unpacking GAME.ZIP");

  ExpectSpan(2, 41, "GAME.ZIP" + Repeat(' ', 31), 0x0F);
  ExpectSpan(2, 3, "\xFB", 0x8F);
  ExpectSpan(5, 44, "1:05", 0x0F);
  ExpectSpan(6, 59, ".ZIP", 0x0F);
  ExpectSpan(6, 71, ".ARJ", 0x0F);
  ExpectSpan(7, 47, "20000 saved 20 %  ", 0x0F);
  ExpectSpan(8, 40, "Unpacking GAME.ZIP" + Repeat(' ', 22), 0x0F);
  EXPECT_EQ(Text(8, 80, 1), "\xB3");
  EXPECT_EQ(platform::Console().CursorRow(), 11);
  EXPECT_EQ(platform::Console().CursorCol(), 1);
  EXPECT_EQ(sent_, Mark(2, '\xFB') + Message("Unpacking GAME.ZIP" + Repeat(' ', 20)) + Park);
  EXPECT_EQ(status::LastStatusText, "Unpacking GAME.ZIP");
  EXPECT_EQ(status::PreviousStep, 1);

  // The next step moves the mark; the unchanged message is not sent again,
  // and a shorter extension leaves the longer one's tail on the console.
  sent_.clear();
  // Only the new extension's two characters are written, so .Z over .ARJ reads .ZRJ.
  app::TargetExtension = ".Z";
  status::ShowStatus(2, "Unpacking GAME.ZIP");
  ExpectSpan(2, 3, " ", 0x8F);
  ExpectSpan(3, 3, "\xFB", 0x8F);
  EXPECT_EQ(Text(6, 71, 4), ".ZRJ");
  EXPECT_EQ(sent_, Mark(2, ' ') + Mark(3, '\xFB') + Park);
}

// The same step and text again clears and redraws the mark in the same row and sends no message.
TEST_F(ShowStatusTest, SameStepAndTextRedrawsTheMarkOnly) {
  status::ShowStatus(4, "Compressing");
  sent_.clear();
  status::ShowStatus(4, "Compressing");
  EXPECT_EQ(sent_, Mark(5, ' ') + Mark(5, '\xFB') + Park);
  ExpectSpan(5, 3, "\xFB", 0x8F);
}

// Step 0 clears the previous row's mark and sets none; the next step-0 call has no mark to clear,
// so only the message and the closing sequence go out.
TEST_F(ShowStatusTest, APlainMessageClearsTheMark) {
  status::ShowStatus(3, "Deleting");
  sent_.clear();
  status::ShowStatus(0, "OK!");
  EXPECT_EQ(status::PreviousStep, 0);
  EXPECT_EQ(Text(4, 3, 1), " ");
  EXPECT_EQ(sent_, Mark(4, ' ') + Message("OK!" + Repeat(' ', 35)) + Park);
  sent_.clear();
  status::ShowStatus(0, "Next");
  EXPECT_EQ(sent_, Message("Next" + Repeat(' ', 34)) + Park);
  for (int row = 2; row <= 8; ++row) EXPECT_NE(Text(row, 3, 1), "\xFB") << row;
}

// An empty text blanks the message line: 40 columns on the console, 38 sent.
TEST_F(ShowStatusTest, AnEmptyMessageBlanksTheMessageLine) {
  status::ShowStatus(0, "Something");
  sent_.clear();
  status::ShowStatus(0, "");
  ExpectSpan(8, 40, Repeat(' ', 40), 0x0F);
  EXPECT_EQ(sent_, Message(Repeat(' ', 38)) + Park);
  EXPECT_EQ(status::LastStatusText, "");
}

// Text past 40 characters is dropped, and the caller gets only the first 38.
TEST_F(ShowStatusTest, MessagesAreCutTo40AndFillTheLine) {
  const std::string forty = "0123456789012345678901234567890123456789";
  status::ShowStatus(0, forty + "overflow");
  ExpectSpan(8, 40, forty, 0x0F);
  EXPECT_EQ(Text(8, 80, 1), "\xB3");  // the frame's edge stays
  // On the caller's screen too: the edge is in column 79 there.
  EXPECT_EQ(sent_, Message(forty.substr(0, 38)) + Park);
  EXPECT_EQ(status::LastStatusText, forty);
}

// CallerGraphics 1 drops every colour sequence but keeps the cursor moves.
TEST_F(ShowStatusTest, WithoutColourTheCallerGetsNoColourSequences) {
  status::CallerGraphics = 1;
  status::ShowStatus(2, "Scanning");
  const std::string plain = Esc + "[3;4H" + Esc + "[D\xFB\r" + Esc + "[8;41H" + Esc + "[DScanning" + Repeat(' ', 30) +
                            Esc + "[11;1H" + Esc + "[D ";
  EXPECT_EQ(sent_, plain);
}

// Steps set LastStatusText before they ask for it to be shown, and a child
// program's run redraws the window with a blank message line: in both cases
// the text must still reach both screens.
TEST_F(ShowStatusTest, ATextSetBeforeItIsShownIsDrawn) {
  // Setting LastStatusText to the new text first does not make ShowStatus treat it as unchanged:
  // it is still drawn and sent.
  status::ShowStatus(4, "Compression Successful!");
  sent_.clear();
  status::LastStatusText = "Wildcat Updated Successfully!";
  status::ShowStatus(7, status::LastStatusText);
  ExpectSpan(8, 40, "Wildcat Updated Successfully!" + Repeat(' ', 11), 0x0F);
  EXPECT_EQ(sent_, Mark(5, ' ') + Mark(8, '\xFB') + Message("Wildcat Updated Successfully!" + Repeat(' ', 9)) + Park);
}

TEST_F(ShowStatusTest, TheMessageComesBackAfterTheWindowIsRedrawn) {
  // The redraw blanks the local message line in attribute 0x07. ShowStatus with the same text
  // writes it locally again, but the caller's line was not touched, so only the mark's clearing is
  // sent.
  status::ShowStatus(2, "** VIRUS DETECTED! **");
  status::DrawStatusScreen();
  ExpectSpan(8, 40, Repeat(' ', 40), 0x07);
  sent_.clear();
  status::ShowStatus(0, status::LastStatusText);
  ExpectSpan(8, 40, "** VIRUS DETECTED! **" + Repeat(' ', 19), 0x0F);
  // The caller's window was not redrawn: its line still shows the text.
  EXPECT_EQ(sent_, Mark(3, ' ') + Park);
}

// The replacement sink overwrites LastStatusText during the first send, as a failed caller put
// does. ShowStatus must still send the message and leave LastStatusText as the text it was given.
TEST_F(ShowStatusTest, AFailedSendRewritesTheMessage) {
  status::ShowStatus(0, "Same");
  sent_.clear();
  // A send that fails puts its own error text in the message slot.
  status::SetCallerTestSink([this](std::string_view bytes) {
    sent_ += bytes;
    if (sent_.size() == bytes.size()) status::LastStatusText = "ASYNC PRO: Timeout";
  });
  // PreviousStep 1 makes the first send the clearing of row 2's mark, so the error text is in
  // place before the message is compared.
  status::PreviousStep = 1;
  status::ShowStatus(0, "Same");
  EXPECT_EQ(sent_, Mark(2, ' ') + Message("Same" + Repeat(' ', 34)) + Park);
  EXPECT_EQ(status::LastStatusText, "Same");
}

// With SubDirectories on, row 4 shows the directory of TopFileName in place of the port line,
// padded with blanks to the frame.
TEST_F(ShowStatusTest, SubDirectoriesCoverThePortLine) {
  app::RunState |= app::WildcatConfigLoaded | app::CallerLinkActive;
  status::DrawStatusScreen();
  ExpectSpan(4, 30, "Port: ", 0x0C);
  app::RunOptions |= app::SubDirectories;
  app::TopFileName = "C:\\UPLOADS\\NEW\\GAME.ZIP";
  status::ShowStatus(0, "x");
  ExpectSpan(4, 30, "Sub Dir: ", 0x0C);
  ExpectSpan(4, 41, "C:\\UPLOADS\\NEW" + Repeat(' ', 25), 0x0F);

  // Of 48 characters of directory only the first 38 are shown, followed by a blank, while the name
  // row shows just A.ZIP.
  const std::string deep = "C:\\" + Repeat('D', 8) + "\\" + Repeat('E', 8) + "\\" + Repeat('F', 8) + "\\" +
                           Repeat('G', 8) + "\\" + Repeat('H', 8);  // 48 characters of directory
  app::TopFileName = deep + "\\A.ZIP";
  status::ShowStatus(0, "y");
  ExpectSpan(4, 41, deep.substr(0, 38) + " ", 0x0F);
  EXPECT_EQ(Text(2, 41, 6), "A.ZIP ");
}

// The name field ends at column 79, so 39 characters fit before the frame edge in column 80.
TEST_F(ShowStatusTest, ALongFileNameStaysInsideTheFrame) {
  app::TopFileName = "C:\\UPLOADS\\" + Repeat('L', 50) + ".ZIP";
  status::ShowStatus(0, "x");
  EXPECT_EQ(Text(2, 41, 40), Repeat('L', 39) + "\xB3");
}

// A 600-second timer with 65 seconds gone leaves 535, shown as 8:55 beside the elapsed 1:05.
TEST_F(ShowStatusTest, TheMinuteTimerShowsTheTimeRemaining) {
  app::RunOptions |= app::MinuteTimerOn;
  app::MinuteTimer.StartSeconds(600);
  AdvanceSeconds(65);
  status::ShowStatus(0, "x");
  ExpectSpan(5, 44, "1:05", 0x0F);
  ExpectSpan(5, 50, "Time Remaining: ", 0x0A);
  ExpectSpan(5, 66, "8:55 ", 0x0F);
}

using DrawTest = status_test::StatusTest;

// Without the board's config: the frame with its inner edge at column 28, a bar in attribute 0x70
// on row 10, the old text below cleared, six step labels in the colours 0x0A, 0x0B and 0x0C in
// turn, and an empty eighth row.
TEST_F(DrawTest, StatusScreenWithoutTheBoard) {
  platform::Console().WriteText(20, 5, "left over", 0x07);
  status::DrawStatusScreen();
  const std::string top = "\xDA" + Repeat('\xC4', 5) + "\xB4Veltrane  3.02\xC3" + Repeat('\xC4', 5) + "\xC2" +
                          Repeat('\xC4', 51) + "\xBF";
  ExpectSpan(1, 1, top, 0x0F);
  ExpectSpan(9, 1, "\xC0" + Repeat('\xC4', 26) + "\xC1" + Repeat('\xC4', 51) + "\xD9", 0x0F);
  for (int row = 2; row <= 8; ++row) {
    ExpectSpan(row, 1, "\xB3", 0x0F);
    ExpectSpan(row, 28, "\xB3", 0x0F);
    ExpectSpan(row, 80, "\xB3", 0x0F);
  }
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(Attr(10, col), 0x70) << col;
  EXPECT_NE(Text(10, 1, 80).find("Veltrane"), std::string::npos);
  EXPECT_EQ(Text(20, 1, 80), Repeat(' ', 80));

  ExpectSpan(2, 2, "   UnCompressing File!    ", 0x0A);
  ExpectSpan(3, 2, "   Scanning for Viruses!  ", 0x0B);
  ExpectSpan(4, 2, "   Add/Del Selected Files!", 0x0C);
  ExpectSpan(5, 2, "   Compressing File!", 0x0A);
  ExpectSpan(6, 2, "   Erasing Working Files! ", 0x0B);
  ExpectSpan(7, 2, "   Adding Zip/Arj Comment!", 0x0C);
  EXPECT_EQ(Text(8, 2, 26), Repeat(' ', 26));  // no board, no update step

  ExpectSpan(2, 30, "File Name: ", 0x0A);
  EXPECT_EQ(Text(3, 29, 51), Repeat(' ', 51));
  EXPECT_EQ(Text(4, 29, 51), Repeat(' ', 51));
  ExpectSpan(5, 30, "Elapsed Time: ", 0x0A);
  EXPECT_EQ(Text(5, 50, 16), Repeat(' ', 16));
  ExpectSpan(6, 30, "Original Compression Method:        New:", 0x0B);
  ExpectSpan(7, 30, "Change in bytes: ", 0x0C);
  ExpectSpan(8, 30, "Messages:", 0x0A);
}

// With the board's config loaded its name fills the right of the top border, the caller link adds
// the Port label and the minute timer the Time Remaining label; without the link row 4 stays
// blank.
TEST_F(DrawTest, StatusScreenWithTheBoardCallerAndTimer) {
  app::RunState |= app::WildcatConfigLoaded | app::CallerLinkActive;
  app::RunOptions |= app::MinuteTimerOn;
  wildcat::BbsName = "The Night Owl";
  status::DrawStatusScreen();
  ExpectSpan(1, 40, "\xB4The Night Owl\xC3" + Repeat('\xC4', 25) + "\xBF", 0x0F);
  ExpectSpan(8, 2, "   Updating Wildcat!", 0x0A);
  ExpectSpan(4, 30, "Port: ", 0x0C);
  ExpectSpan(5, 50, "Time Remaining: ", 0x0A);

  app::RunState = app::WildcatConfigLoaded;  // no caller: no port line
  status::DrawStatusScreen();
  EXPECT_EQ(Text(4, 29, 51), Repeat(' ', 51));
}

// DrawFrame(13) gives 13 blank rows inside the border, rows 2 to 14, the bottom edge on row 15 and
// the bar on row 16.
TEST_F(DrawTest, FrameOfTheFaultWindow) {
  status::DrawFrame(13);
  EXPECT_EQ(Text(1, 1, 80), "\xDA" + Repeat('\xC4', 5) + "\xB4Veltrane  3.02\xC3" + Repeat('\xC4', 57) + "\xBF");
  for (int row = 2; row <= 14; ++row) EXPECT_EQ(Text(row, 1, 80), "\xB3" + Repeat(' ', 78) + "\xB3") << row;
  EXPECT_EQ(Text(15, 1, 80), "\xC0" + Repeat('\xC4', 78) + "\xD9");
  EXPECT_EQ(Attr(16, 1), 0x70);
  EXPECT_EQ(Attr(16, 80), 0x70);
  EXPECT_EQ(Text(17, 1, 80), Repeat(' ', 80));
}

// The caller's window as separate sends.
class CallerScreenTest : public status_test::StatusTest {
 protected:
  // Replaces the fixture's sink so that each send is kept apart, one caller line per send.
  void SetUp() override {
    StatusTest::SetUp();
    status::SetCallerTestSink([this](std::string_view bytes) { sends_.emplace_back(bytes); });
    app::TopFileName = "C:\\UPLOADS\\GAME.ZIP";
    app::OriginalExtension = ".ZIP";
    app::TargetExtension = ".ARJ";
  }
  // What the caller sees of a line: the bytes without escape sequences and line end.
  static std::string Visible(const std::string& bytes) {
    // Strips escape sequences made of digits and semicolons and ending in a letter.
    std::string text = std::regex_replace(bytes, std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "");
    if (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n") text.resize(text.size() - 2);
    return text;
  }
  std::vector<std::string> sends_;
};

// Without CallerLinkActive, ShowCallerScreen sends nothing and logs nothing.
TEST_F(CallerScreenTest, NothingWithoutACallerLink) {
  config::Config.LogFileName = "T:\\VELTRANE.LOG";
  status::OpenLog();
  status::ShowCallerScreen();
  status::CloseLog();
  EXPECT_TRUE(sends_.empty());
  EXPECT_EQ(HostText("VELTRANE.LOG"), "");
}

// Ten sends: the top border in two pieces, eight inner rows and the bottom edge. Each row shows 79
// columns with the separator in column 28, and the port and carrier line is also logged.
TEST_F(CallerScreenTest, SendsTheWindowLineByLineIn79Columns) {
  app::RunState |= app::CallerLinkActive;
  wildcat::BbsName = "Owl";
  config::Config.LogFileName = "T:\\VELTRANE.LOG";
  status::OpenLog();
  status::ShowCallerScreen();
  status::CloseLog();
  // No line was opened under the test's sink: no carrier.
  EXPECT_EQ(HostText("VELTRANE.LOG"), "Port: 0  ############## Carrier NOT detected! ##############\r\n");

  const std::string green = Esc + "[0;32m";
  ASSERT_EQ(sends_.size(), 10u);
  EXPECT_EQ(sends_[0], Esc + "[2J" + Esc + "[H" + green + Yellow + "\xDA" + Repeat('\xC4', 5) + "\xB4" + green + "Veltrane  3.02" +
                           Yellow + "\xC3" + Repeat('\xC4', 5) + "\xC2" + Repeat('\xC4', 11));
  EXPECT_EQ(sends_[1], "\xB4" + Esc + "[1;31mOwl" + Yellow + "\xC3" + Repeat('\xC4', 34) + "\xBF\r\n");
  EXPECT_EQ(sends_[2], Yellow + "\xB3" + Esc + "[1;32m   UnCompressing File!    " + Yellow + "\xB3" + Esc +
                           "[1;32m File Name: " + Yellow + "GAME.ZIP" + Repeat(' ', 30) + Yellow + "\xB3\r\n");
  EXPECT_EQ(sends_[3], Yellow + "\xB3" + Esc + "[1;36m   Scanning for Viruses!  " + Yellow + "\xB3" + Esc + "[1;36m" +
                           Repeat(' ', 50) + Yellow + "\xB3\r\n");
  EXPECT_EQ(Visible(sends_[5]), "\xB3   Compressing File!      \xB3" + Repeat(' ', 50) + "\xB3");
  EXPECT_EQ(Visible(sends_[7]), "\xB3   Adding Arj/Zip Comment!\xB3 Original Compression Method:  .ZIP   New: .ARJ   \xB3");
  EXPECT_EQ(Visible(sends_[8]), "\xB3   Updating Wildcat!      \xB3 Messages:" + Repeat(' ', 40) + "\xB3");
  EXPECT_EQ(sends_[9], Yellow + "\xC0" + Repeat('\xC4', 26) + "\xC1" + Repeat('\xC4', 50) + "\xD9\r\n");

  // The top row comes in two sends, so its width is checked on the two together.
  EXPECT_EQ(Visible(sends_[0] + sends_[1]).size(), 79u);
  EXPECT_EQ(Visible(sends_[0])[27], '\xC2');
  for (size_t i = 2; i < sends_.size(); ++i) {
    EXPECT_EQ(Visible(sends_[i]).size(), 79u) << "line " << i;
    EXPECT_EQ(Visible(sends_[i])[27], i == 9 ? '\xC1' : '\xB3') << "line " << i;  // the separator in column 28
    EXPECT_EQ(sends_[i].substr(sends_[i].size() - 2), "\r\n");
  }
}

// The name is cut to 38 characters so that the line stays at 79 columns.
TEST_F(CallerScreenTest, ALongFileNameKeepsTheLineAt79Columns) {
  app::RunState |= app::CallerLinkActive;
  app::TopFileName = "C:\\UPLOADS\\" + Repeat('L', 50) + ".ZIP";
  status::ShowCallerScreen();
  ASSERT_EQ(sends_.size(), 10u);
  EXPECT_EQ(Visible(sends_[2]), "\xB3   UnCompressing File!    \xB3 File Name: " + Repeat('L', 38) + "\xB3");
}

// Here the board name is empty, so the title's border pieces touch and the dashes grow by three to
// keep 79 columns. Without colour only the clear-screen and home sequences remain, so each later
// line is 79 visible bytes plus CR LF, 81 in all.
TEST_F(CallerScreenTest, AnEmptyNameKeepsTheInsetAndNoColourDropsAllColours) {
  app::RunState |= app::CallerLinkActive;
  status::CallerGraphics = 1;
  status::ShowCallerScreen();
  ASSERT_EQ(sends_.size(), 10u);
  EXPECT_EQ(sends_[0], Esc + "[2J" + Esc + "[H\xDA" + Repeat('\xC4', 5) + "\xB4Veltrane  3.02\xC3" + Repeat('\xC4', 5) + "\xC2" +
                           Repeat('\xC4', 11));
  EXPECT_EQ(sends_[1], "\xB4\xC3" + Repeat('\xC4', 37) + "\xBF\r\n");
  std::string all;
  for (const auto& s : sends_) all += s;
  EXPECT_EQ(all.find(Esc, 5), std::string::npos);  // only the clear screen and the cursor home
  for (size_t i = 2; i < sends_.size(); ++i) EXPECT_EQ(sends_[i].size(), 81u) << "line " << i;
}

}  // namespace

namespace {

// The caller's window is sent afresh at each upload with a blank message
// line: the next report shows its text there again.
TEST_F(CallerScreenTest, TheMessageComesBackAfterTheCallersWindowIsSent) {
  // ShowCallerScreen sends a blank message line, so the next ShowStatus with the same text has to
  // send it again, although the console line still shows it.
  app::RunState |= app::CallerLinkActive;
  status::ShowStatus(0, "Virus Scan Successful!");
  status::ShowCallerScreen();
  sends_.clear();
  status::ShowStatus(0, "Virus Scan Successful!");
  std::string all;
  for (const std::string& s : sends_) all += s;
  EXPECT_NE(all.find(Esc + "[8;41H" + Esc + "[DVirus Scan Successful!" + Repeat(' ', 16)), std::string::npos) << all;
}

}  // namespace
