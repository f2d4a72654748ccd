/*
 * Checks the key decoder by feeding it byte strings and draining the keys it yields, then checks
 * the live keyboard in forked children, one on a pseudo-terminal and one reading a pipe. The
 * decoder holds partial escape sequences between calls to Feed; Timeout settles what is still
 * pending, and HasKey/NextKey drain finished keys in order. The live tests read the terminal modes
 * from the parent side while the child runs, and again after the child is ended by a signal.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace {

using platform::KeyCode;
using platform::KeyDecoder;
namespace Key = platform::Key;

// Feeds all bytes in one call and then drains every finished key. With timeout set, Timeout is
// called first, so a held prefix such as a lone Esc is settled. Without it, a trailing partial
// sequence stays held and yields no key.
std::vector<KeyCode> Decode(const std::string& bytes, bool timeout = false) {
  KeyDecoder d;
  d.Feed(bytes);
  if (timeout) d.Timeout();
  std::vector<KeyCode> keys;
  while (d.HasKey()) keys.push_back(d.NextKey());
  return keys;
}

// Extended keys keep the scan code in the high byte and zero in the low byte, so F(1) to F(10) run
// 0x3B00 to 0x4400, which is 0x3B + 9. Alt of a letter is its scan code, with no Alt code for a
// digit (0). Plain control keys are their byte value; Esc counts as a plain key, not an extended
// one.
TEST(KeyCodes, FollowTheBiosNumbering) {
  EXPECT_EQ(Key::F(1), 0x3B00);
  EXPECT_EQ(Key::F(10), 0x4400);
  EXPECT_EQ(Key::ShiftF(1), 0x5400);
  EXPECT_EQ(Key::CtrlF(2), 0x5F00);
  EXPECT_EQ(Key::AltF(2), 0x6900);
  EXPECT_EQ(Key::Ctrl('K'), 11);
  EXPECT_EQ(Key::Alt('x'), 0x2D00);
  EXPECT_EQ(Key::Alt('Q'), 0x1000);
  EXPECT_EQ(Key::Alt('m'), 0x3200);
  EXPECT_EQ(Key::Alt('1'), 0);
  EXPECT_TRUE(platform::IsExtendedKey(Key::Up));
  EXPECT_FALSE(platform::IsExtendedKey(Key::Esc));
}

// Each byte string must decode to exactly one key, with no timeout. A worked case: "\x1b[12;5~"
// carries key 12, which is F2, and modifier 5, which less 1 is ctrl, giving CtrlF(2). Both 0x7f
// and 0x08 give Backspace, and "\n" gives CtrlEnter rather than Enter.
TEST(KeyDecoder, SequencesOfTheCommonTerminals) {
  struct Case {
    const char* bytes;
    KeyCode key;
  };
  const Case cases[] = {
      {"a", 'a'}, {"Z", 'Z'}, {" ", ' '}, {"\r", Key::Enter}, {"\n", Key::CtrlEnter},
      {"\t", Key::Tab}, {"\x7f", Key::Backspace}, {"\x08", Key::Backspace}, {"\x01", 1},
      {"\x0b", Key::Ctrl('k')}, {"\x13", Key::Ctrl('s')},
      // xterm and vt100 cursor keys, normal and application mode
      {"\x1b[A", Key::Up}, {"\x1b[B", Key::Down}, {"\x1b[C", Key::Right}, {"\x1b[D", Key::Left},
      {"\x1bOA", Key::Up}, {"\x1bOD", Key::Left}, {"\x1b[H", Key::Home}, {"\x1b[F", Key::End},
      {"\x1bOH", Key::Home}, {"\x1bOF", Key::End},
      {"\x1b[1~", Key::Home}, {"\x1b[2~", Key::Ins}, {"\x1b[3~", Key::Del}, {"\x1b[4~", Key::End},
      {"\x1b[5~", Key::PgUp}, {"\x1b[6~", Key::PgDn}, {"\x1b[7~", Key::Home}, {"\x1b[8~", Key::End},
      // function keys: vt100 SS3, xterm/vt220 CSI n~, linux console
      {"\x1bOP", Key::F1}, {"\x1bOQ", Key::F(2)}, {"\x1bOR", Key::F(3)}, {"\x1bOS", Key::F(4)},
      {"\x1b[11~", Key::F1}, {"\x1b[12~", Key::F(2)}, {"\x1b[15~", Key::F(5)},
      {"\x1b[17~", Key::F(6)}, {"\x1b[21~", Key::F10}, {"\x1b[23~", Key::F11}, {"\x1b[24~", Key::F12},
      {"\x1b[[A", Key::F1}, {"\x1b[[B", Key::F(2)}, {"\x1b[[E", Key::F(5)},
      // modifiers: xterm's 1 + (shift 1, alt 2, ctrl 4)
      {"\x1b[12;5~", Key::CtrlF(2)}, {"\x1b[12;3~", Key::AltF(2)}, {"\x1b[1;2P", Key::ShiftF(1)},
      {"\x1b[1;5D", Key::CtrlLeft}, {"\x1b[1;5C", Key::CtrlRight}, {"\x1b[1;5H", Key::CtrlHome},
      {"\x1b[5;5~", Key::CtrlPgUp}, {"\x1b[24;5~", Key::Scan(0x8A)}, {"\x1bO5P", Key::CtrlF(1)},
      {"\x1b[Z", Key::ShiftTab}, {"\x1bOM", Key::Enter},
      // Ctrl-Enter spelled out, and the CSI u form
      {"\x1b[27;5;13~", Key::CtrlEnter}, {"\x1b[13;5u", Key::CtrlEnter}, {"\x1b[27;1;13~", Key::Enter},
      {"\x1b[27;5;107~", Key::Ctrl('k')},
      // Alt with a letter, typed code page 437 characters
      {"\x1bx", Key::Alt('x')}, {"\x1bX", Key::Alt('x')}, {"\xc3\xbc", 0x81}, {"\xe2\x94\x82", 0xB3},
  };
  // The size is asserted before keys[0] is read, and the escaped bytes are printed so a failing
  // case can be told apart.
  for (const Case& c : cases) {
    const std::vector<KeyCode> keys = Decode(c.bytes);
    ASSERT_EQ(keys.size(), 1u) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(keys[0], c.key) << testing::PrintToString(std::string(c.bytes));
  }
}

// Keys decoded from one Feed keep their order. A sequence cut across two reads gives no key until
// its end arrives, and Waiting shows that a prefix is held.
TEST(KeyDecoder, RunsOfKeysAndSequencesSplitAcrossReads) {
  EXPECT_EQ(Decode("ab\x1b[Ac\r"), (std::vector<KeyCode>{'a', 'b', Key::Up, 'c', Key::Enter}));
  KeyDecoder d;
  d.Feed("\x1b[1");
  EXPECT_FALSE(d.HasKey());
  EXPECT_TRUE(d.Waiting());
  d.Feed("5~");
  EXPECT_EQ(d.NextKey(), Key::F(5));
  EXPECT_FALSE(d.Waiting());
}

// A lone Esc may still begin a sequence, so it becomes the Esc key only after Timeout.
TEST(KeyDecoder, LoneEscIsTheEscKeyOnlyOnceTheWaitHasPassed) {
  KeyDecoder d;
  d.Feed(0x1B);
  EXPECT_FALSE(d.HasKey());  // may still become a sequence
  d.Timeout();
  EXPECT_EQ(d.NextKey(), Key::Esc);
  EXPECT_FALSE(d.Waiting());
  // The second Esc ends the first one at once, and the timeout settles the second.
  EXPECT_EQ(Decode("\x1b\x1b", true), (std::vector<KeyCode>{Key::Esc, Key::Esc}));
  // No timeout is needed here, as the second Esc starts a sequence that completes as Up.
  EXPECT_EQ(Decode("\x1b\x1b[A"), (std::vector<KeyCode>{Key::Esc, Key::Up}));
  // A timed-out bare CSI introducer is given back as Esc followed by its '['.
  EXPECT_EQ(Decode("\x1b[", true), (std::vector<KeyCode>{Key::Esc, '['}));
  // The SS3 introducer is handled differently: timed out, it becomes Alt of the lower-case letter
  // instead of Esc and 'O'.
  EXPECT_EQ(Decode("\x1bO", true), (std::vector<KeyCode>{Key::Alt('o')}));
  // Esc followed by a control byte is not an Alt key; both come through as separate keys.
  EXPECT_EQ(Decode("\x1b\r"), (std::vector<KeyCode>{Key::Esc, Key::Enter}));
}

// Unknown, answer-like or malformed input yields no keys and does not swallow the bytes after it.
// A lead byte followed by a plain byte drops only the lead, so 'q' still comes through. Forty
// parameter digits are dropped as one unit before 'a'. An Esc inside an unfinished CSI abandons
// that CSI and starts anew. Once a parameter digit has arrived, a timeout discards the prefix
// instead of giving back its bytes.
TEST(KeyDecoder, UnknownAndBrokenInputIsDroppedWhole) {
  EXPECT_TRUE(Decode("\x1b[99~").empty());
  EXPECT_TRUE(Decode("\x1b[?1;2c").empty());     // a terminal's answer
  EXPECT_TRUE(Decode("\x1b[1;5X").empty());
  EXPECT_TRUE(Decode(std::string("\x00", 1)).empty());
  EXPECT_TRUE(Decode("\xe2\x82\xac").empty());  // no glyph on the code page
  EXPECT_TRUE(Decode("\x80\xbf").empty());      // stray continuation bytes
  EXPECT_EQ(Decode("\xc3q"), (std::vector<KeyCode>{'q'}));  // a broken character
  EXPECT_EQ(Decode("\x1b[" + std::string(40, '1') + "~a"), (std::vector<KeyCode>{'a'}));
  EXPECT_EQ(Decode("\x1b[12\x1b[A"), (std::vector<KeyCode>{Key::Up}));
  EXPECT_EQ(Decode("\x1b[1", true), (std::vector<KeyCode>{}));
}

// A press of the left button is a click at its cell; releases, motion, the
// wheel, other buttons and clicks with modifiers are dropped.
TEST(KeyDecoder, MouseReportsGiveClicksOfTheLeftButton) {
  // The SGR mouse form is "\x1b[<button;col;row" ending in M for a press and m for a release. Here
  // "0;35;3" gives column 35 and row 3, and the trailing release gives no key.
  KeyDecoder d;
  d.Feed("\x1b[<0;35;3M\x1b[<0;35;3m");
  ASSERT_TRUE(d.HasKey());
  EXPECT_EQ(d.NextKey(), Key::MouseClick);
  EXPECT_FALSE(d.HasKey());
  EXPECT_EQ(d.MouseRow(), 3);
  EXPECT_EQ(d.MouseCol(), 35);
  // Besides the button, wheel, motion and modifier codes, reports with two or four parameters and
  // a zero column are dropped. The message skips the leading Esc so the report prints readably.
  for (const char* other : {"\x1b[<2;10;5M", "\x1b[<64;10;5M", "\x1b[<32;10;5M", "\x1b[<4;10;5M",
                            "\x1b[<0;10M", "\x1b[<0;10;5;1M", "\x1b[<0;0;5M"})
    EXPECT_TRUE(Decode(other).empty()) << other + 1;
  // A click is followed by any plain key typed after it in the same read.
  EXPECT_EQ(Decode("\x1b[<0;1;1Mx"), (std::vector<KeyCode>{Key::MouseClick, 'x'}));
}

// A child on a pseudo-terminal reading keys with the live keyboard; it
// reports each key as a line "K:<hex>".
struct LiveChild {
  // Parent side of the pseudo-terminal; -1 until forkpty fills it in.
  int master = -1;
  pid_t pid = -1;
  // Everything the child has written so far, kept whole so each later WaitFor searches the full
  // history.
  std::string seen;

  // Reads until text appears in seen. It returns false on a 20-second silence, end of file or a
  // read error, so a stuck child fails the test instead of hanging it.
  bool WaitFor(const std::string& text) {
    char buf[256];
    while (seen.find(text) == std::string::npos) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 20000) <= 0) return false;
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) return false;
      seen.append(buf, static_cast<size_t>(n));
    }
    return true;
  }
  // Asserts the whole string went out in one write.
  void Send(const std::string& bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  // Reads the pseudo-terminal's modes through the master, which shows what the child set on its
  // side.
  termios Modes() const {
    termios t{};
    tcgetattr(master, &t);
    return t;
  }
};

// The child calls KeyPressed and reports READY 0, since no key is waiting. From then on it prints
// each key that ReadKey returns, as hex.
TEST(LiveKeyboard, RawModeOnATerminalAndItsModesBackAtTheEnd) {
  LiveChild child;
  child.pid = forkpty(&child.master, nullptr, nullptr, nullptr);
  if (child.pid == 0) {
    const bool pressed = platform::KeyPressed();  // enters raw mode
    dprintf(STDOUT_FILENO, "READY %d\n", pressed ? 1 : 0);
    for (;;) dprintf(STDOUT_FILENO, "K:%x\n", platform::ReadKey());
  }
  ASSERT_GT(child.pid, 0);
  // The modes are read only after READY, because raw mode is entered before that line is printed.
  ASSERT_TRUE(child.WaitFor("READY 0"));
  termios raw = child.Modes();
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
  EXPECT_NE(raw.c_lflag & ISIG, 0u);  // Ctrl-C still breaks the run

  // Up arrives as 4800. Each reported line ends in "\r\n" because the terminal's output processing
  // still maps the child's "\n".
  child.Send("\x1b[A");
  EXPECT_TRUE(child.WaitFor("K:4800\r\n"));
  child.Send("\x1b");  // a lone Esc comes through after the short wait
  EXPECT_TRUE(child.WaitFor("K:1b\r\n"));
  // CR gives Enter (d) and LF gives CtrlEnter (a). Ctrl-S reaches the program as 13 because IXON
  // is off.
  child.Send("\r\n\x13");
  EXPECT_TRUE(child.WaitFor("K:d\r\nK:a\r\nK:13\r\n"));
  EXPECT_EQ(child.seen.find("\x1b[A"), std::string::npos);  // nothing echoed

  // Ended by a signal while waiting for a key: the exit path restores.
  kill(child.pid, SIGTERM);
  // An exit status of 255, rather than death by the signal, shows that the keyboard's handler ran
  // its exit path.
  int status = 0;
  waitpid(child.pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  // After the child has gone, canonical input, echo and CR-to-LF mapping are all back on.
  termios after = child.Modes();
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
  EXPECT_EQ(after.c_iflag & ICRNL, static_cast<tcflag_t>(ICRNL));
  close(child.master);
}

// With a pipe as stdin, KeyPressed is false and ReadKey returns Esc (1b) without taking any byte,
// so the following read still gets all of "abc".
TEST(LiveKeyboard, PipedInputIsNoKeyAndIsLeftAlone) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    // The child reads the pipe as its standard input; the write end is closed in the child so only
    // the parent holds it.
    dup2(in[0], STDIN_FILENO);
    close(in[1]);
    const bool pressed = platform::KeyPressed();
    const KeyCode key = platform::ReadKey();
    char rest[8] = {};
    const ssize_t n = read(STDIN_FILENO, rest, sizeof rest - 1);
    dprintf(out[1], "%d %x %zd %s", pressed ? 1 : 0, key, n, rest);
    _exit(0);
  }
  ASSERT_GT(pid, 0);
  close(in[0]);
  // The parent drops its copy of the write end of out, so the read loop below sees end of file
  // once the child exits.
  close(out[1]);
  ASSERT_EQ(write(in[1], "abc", 3), 3);
  // Closing after the write lets the child's read end instead of blocking.
  close(in[1]);
  char buf[64] = {};
  std::string got;
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(got, "0 1b 3 abc");
}

}  // namespace
