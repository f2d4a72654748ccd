/*
 * Checks the code page 437 glyph tables, the mapping from DOS attribute bytes to ANSI colour
 * codes, and the terminal renderer's frames. The first frame clears and draws every cell; later
 * frames send only changed cells and a cursor move. Screen::Present is then run in forked
 * children, once on a pseudo-terminal and once with output sent to a file.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/terminal_renderer.h"

namespace {

using platform::CellGrid;
using platform::TerminalRenderer;

// Every cell is set to the Cell default.
CellGrid Blank() {
  CellGrid g;
  for (auto& row : g) row.fill(platform::Cell{});
  return g;
}

// Searching resumes one byte past each hit, so overlapping matches count: "aaa" holds "aa" twice.
size_t Count(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// Cells 0x00 and 0xFF show as a blank and a no-break space, and the control range has pictures
// such as the smiling face.
TEST(Cp437, GlyphsOfTheBoardsCharacters) {
  struct Case {
    uint8_t ch;
    const char* utf8;
  };
  for (Case c : {Case{'A', "A"}, Case{0xB3, "│"}, Case{0xC4, "─"}, Case{0xDA, "┌"},
                 Case{0xBF, "┐"}, Case{0xC0, "└"}, Case{0xD9, "┘"}, Case{0xB4, "┤"},
                 Case{0xC3, "├"}, Case{0xC2, "┬"}, Case{0xC1, "┴"}, Case{0xFB, "√"},
                 Case{0xB0, "░"}, Case{0xB2, "▓"}, Case{0x01, "☺"}, Case{0x10, "►"},
                 Case{0x1B, "←"}, Case{0x7F, "⌂"}, Case{0x00, " "}, Case{0x81, "ü"},
                 Case{0xE1, "ß"}, Case{0xFF, "\u00A0"}})
    EXPECT_EQ(platform::Cp437ToUtf8(c.ch), c.utf8) << int{c.ch};
  // Text converts byte by byte into one UTF-8 string.
  EXPECT_EQ(platform::Cp437TextToUtf8("\xC9\xCD\xBB"), "╔═╗");
}

// The table's upper half is compared against iconv's CP437 converter; the test is skipped where
// the system has none.
TEST(Cp437, UpperHalfAgreesWithTheSystemsCodePage) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP437 converter on this system";
  for (int ch = 0x80; ch < 0x100; ++ch) {
    char in[1] = {static_cast<char>(ch)};
    char out[8] = {};
    char* inp = in;
    char* outp = out;
    size_t inLeft = 1, outLeft = sizeof out;
    // One CP437 byte is at most a few UTF-8 bytes, so eight is enough; the result's length is the
    // buffer size less outLeft.
    ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), static_cast<size_t>(-1));
    EXPECT_EQ(platform::Cp437ToUtf8(static_cast<uint8_t>(ch)), std::string(out, sizeof out - outLeft)) << ch;
  }
  iconv_close(cd);
}

// Byte 0 is left out because its glyph is the blank, which would map back to the space. A
// character with no byte on the code page gives -1.
TEST(Cp437, TypedGlyphsMapBack) {
  for (int ch = 1; ch < 256; ++ch)
    EXPECT_EQ(platform::UnicodeToCp437(platform::Cp437ToUnicode(static_cast<uint8_t>(ch))), ch);
  EXPECT_EQ(platform::UnicodeToCp437(U'€'), -1);
}

// The low nibble is the foreground, bits 4-6 the background, and bit 7 adds blink (5); DOS colour
// order swaps red and blue against ANSI. For example 0x36 has foreground 6, giving 33, and
// background 3, giving 46. 0xCA adds blink, with foreground A giving bright 92 and background 4
// giving 41.
TEST(TerminalRenderer, AttributesBecomeAnsiColours) {
  struct Case {
    uint8_t attr;
    const char* sgr;
  };
  for (Case c : {Case{0x07, "\x1b[0;37;40m"}, Case{0x0F, "\x1b[0;97;40m"}, Case{0x01, "\x1b[0;34;40m"},
                 Case{0x04, "\x1b[0;31;40m"}, Case{0x0E, "\x1b[0;93;40m"}, Case{0x1F, "\x1b[0;97;44m"},
                 Case{0x4E, "\x1b[0;93;41m"}, Case{0x70, "\x1b[0;30;47m"}, Case{0x8F, "\x1b[0;5;97;40m"},
                 Case{0xCA, "\x1b[0;5;92;41m"}, Case{0x36, "\x1b[0;33;46m"}})
    EXPECT_EQ(TerminalRenderer::AttributeSgr(c.attr), c.sgr) << int{c.attr};
}

// With no previous grid, the frame resets, clears exactly once and draws all 2000 cells. Only the
// two set cells are not blanks.
TEST(TerminalRenderer, FirstFrameClearsOnceAndDrawsEveryCell) {
  CellGrid g = Blank();
  g[0][0] = {0xDA, 0x0F};
  g[24][79] = {'Z', 0x07};
  // The last two arguments are the cursor row and column, at which the frame leaves the cursor.
  const std::string out = TerminalRenderer::Render(nullptr, g, 23, 5);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_EQ(Count(out, "\x1b[2J"), 1u);
  EXPECT_EQ(Count(out, "\x1b[?1049h"), 0u);  // no alternate screen
  EXPECT_NE(out.find("\x1b[1;1H\x1b[0;97;40m┌\x1b[0;37;40m "), std::string::npos);
  EXPECT_EQ(Count(out, " "), 25u * 80 - 2);
  // Rows are drawn whole, each placed once, as the last column leaves the
  // terminal waiting to wrap.
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Count(out, "\x1b[" + std::to_string(r) + ";1H"), 1u) << r;
  // The frame ends with a reset of the attributes and the cursor placed at row 23, column 5.
  EXPECT_TRUE(out.ends_with("Z\x1b[0m\x1b[23;5H"));
}

// Changed cells are sent top row first. Neighbouring cells with the same attribute share one
// cursor move and one colour code, as "Hi" does. The last two arguments are the previous cursor,
// so an unchanged grid with an unmoved cursor sends nothing, and a moved cursor alone sends only
// the move.
TEST(TerminalRenderer, LaterFramesSendOnlyChangedCells) {
  CellGrid before = Blank();
  CellGrid after = before;
  after[7][39] = {'H', 0x0F};
  after[7][40] = {'i', 0x0F};
  after[1][2] = {0xFB, 0x8F};
  const std::string out = TerminalRenderer::Render(&before, after, 11, 1, 11, 1);
  EXPECT_EQ(out,
            "\x1b[2;3H\x1b[0;5;97;40m√"
            "\x1b[8;40H\x1b[0;97;40mHi"
            "\x1b[0m\x1b[11;1H");
  EXPECT_EQ(TerminalRenderer::Render(&after, after, 11, 1, 11, 1), "");
  EXPECT_EQ(TerminalRenderer::Render(&after, after, 23, 1, 11, 1), "\x1b[23;1H");
  // An attribute change alone is a change.
  CellGrid recoloured = after;
  recoloured[7][39].attr = 0x0C;
  EXPECT_EQ(TerminalRenderer::Render(&after, recoloured, 11, 1, 11, 1),
            "\x1b[8;40H\x1b[0;91;40mH\x1b[0m\x1b[11;1H");
}

// Runs body in a child whose standard streams are a pseudo-terminal and
// returns everything the child wrote there.
template <typename Body>
std::string OutputOnPseudoTerminal(Body body) {
  // _exit keeps the child from running the test runner's exit handlers. The parent reads until 20
  // seconds of silence or a failed read.
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    body();
    _exit(0);
  }
  std::string out;
  if (pid < 0) return out;
  char buf[4096];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) break;
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;  // EIO once the child has gone
    out.append(buf, static_cast<size_t>(n));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  return out;
}

// Console is drawn on a real terminal. The single clear shows that the second Present sent no new
// frame, and the end of the output shows that the last frame held only "Done" and the cursor move.
TEST(ScreenPresent, DrawsOnARealTerminalAndThenOnlyChanges) {
  const std::string out = OutputOnPseudoTerminal([] {
    platform::Screen& s = platform::Console();
    s.WriteText(1, 1, "\xDA\xC4\xBF", 0x0F);
    s.GotoXY(11, 1);
    s.Present();
    s.Present();  // nothing changed: nothing sent
    s.WriteText(8, 40, "Done", 0x0E);
    s.Present();
  });
  EXPECT_EQ(Count(out, "\x1b[2J"), 1u);
  EXPECT_NE(out.find("┌─┐"), std::string::npos);
  EXPECT_NE(out.find("\x1b[8;40H\x1b[0;93;40mDone\x1b[0m\x1b[11;1H"), std::string::npos);
  EXPECT_TRUE(out.ends_with("Done\x1b[0m\x1b[11;1H")) << out.substr(out.size() > 40 ? out.size() - 40 : 0);
}

// With stdout pointing at a file, Present sends nothing: the file stays empty, so the read returns
// 0.
TEST(ScreenPresent, WritesNothingWhenOutputIsAFile) {
  const std::string path = testing::TempDir() + "present_file_" + std::to_string(getpid());
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDOUT_FILENO);
    platform::Screen& s = platform::Console();
    s.WriteText(1, 1, "hello", 0x0F);
    s.Present();
    _exit(0);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  const int fd = open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  char c;
  EXPECT_EQ(read(fd, &c, 1), 0);
  close(fd);
  unlink(path.c_str());
}

}  // namespace
