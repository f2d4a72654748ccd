#pragma once
// The keyboard as a DOS program sees it. A key is one 16-bit code:
//   - a character key is its code page 437 byte (1..255): printable
//     characters, Ctrl letters 1..26, Backspace 8, Tab 9, Enter 13,
//     Ctrl-Enter 10 (terminals send it as Ctrl-J or CSI 27;5;13~), Esc 27;
//   - an extended key (function keys, cursor keys, Alt letters) has a low
//     byte of 0 and the BIOS scan code in the high byte, e.g. F1 = 0x3B00.
// Standard input is put in raw mode while it is a terminal and read without
// waiting; the terminal's modes come back on every way the process ends.
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

namespace platform {

using KeyCode = uint16_t;

namespace Key {
constexpr KeyCode Backspace = 8;
constexpr KeyCode Tab = 9;
constexpr KeyCode CtrlEnter = 10;
constexpr KeyCode Enter = 13;
constexpr KeyCode Esc = 27;
constexpr KeyCode Scan(uint8_t scan) { return static_cast<KeyCode>(scan << 8); }
constexpr KeyCode ShiftTab = Scan(0x0F);
constexpr KeyCode F1 = Scan(0x3B);  // F1..F10 follow on: F(n) below
constexpr KeyCode F10 = Scan(0x44);
constexpr KeyCode F11 = Scan(0x85);
constexpr KeyCode F12 = Scan(0x86);
constexpr KeyCode Home = Scan(0x47);
constexpr KeyCode Up = Scan(0x48);
constexpr KeyCode PgUp = Scan(0x49);
constexpr KeyCode Left = Scan(0x4B);
constexpr KeyCode Right = Scan(0x4D);
constexpr KeyCode End = Scan(0x4F);
constexpr KeyCode Down = Scan(0x50);
constexpr KeyCode PgDn = Scan(0x51);
constexpr KeyCode Ins = Scan(0x52);
constexpr KeyCode Del = Scan(0x53);
constexpr KeyCode CtrlLeft = Scan(0x73);
constexpr KeyCode CtrlRight = Scan(0x74);
constexpr KeyCode CtrlEnd = Scan(0x75);
constexpr KeyCode CtrlPgDn = Scan(0x76);
constexpr KeyCode CtrlHome = Scan(0x77);
constexpr KeyCode CtrlPgUp = Scan(0x84);
// Not a key: the terminal changed size (terminal_size.h).
constexpr KeyCode Resize = Scan(0xFE);
// Not a key: the left mouse button was pressed (while mouse reports are
// on); LastMouseClick tells where.
constexpr KeyCode MouseClick = Scan(0xFD);
// Function keys 1..10 plain and with Shift, Ctrl, Alt (the BIOS numbering).
constexpr KeyCode F(int n) { return Scan(static_cast<uint8_t>(0x3A + n)); }
constexpr KeyCode ShiftF(int n) { return Scan(static_cast<uint8_t>(0x53 + n)); }
constexpr KeyCode CtrlF(int n) { return Scan(static_cast<uint8_t>(0x5D + n)); }
constexpr KeyCode AltF(int n) { return Scan(static_cast<uint8_t>(0x67 + n)); }
constexpr KeyCode Ctrl(char letter) { return static_cast<KeyCode>((letter | 0x20) - 'a' + 1); }
KeyCode Alt(char letter);  // Alt-A..Alt-Z; 0 for other characters
}  // namespace Key

// True for a key with a scan code and no character (F1, arrows, ...).
constexpr bool IsExtendedKey(KeyCode key) { return (key & 0xFF) == 0 && key != 0; }

// Turns the bytes a terminal sends into key codes. Feed bytes as they come;
// a sequence that has begun waits for its end. When no further byte arrived
// within EscapeWait, call Timeout(): a lone Esc becomes the Esc key.
// Sequences it does not know are dropped whole.
class KeyDecoder {
 public:
  static constexpr std::chrono::milliseconds EscapeWait{100};

  void Feed(uint8_t byte);
  void Feed(const std::string& bytes) {
    for (char c : bytes) Feed(static_cast<uint8_t>(c));
  }
  void Timeout();
  bool HasKey() const { return !keys_.empty(); }
  KeyCode NextKey();  // 0 when none
  // True while a sequence has begun and more bytes are awaited.
  bool Waiting() const { return !pending_.empty(); }
  // The screen cell (1-based) of the last Key::MouseClick: a terminal's SGR
  // mouse report (CSI < 0 ; col ; row M) of a left-button press.
  int MouseRow() const { return mouseRow_; }
  int MouseCol() const { return mouseCol_; }

 private:
  void Emit(KeyCode key) { keys_.push_back(key); }
  void EmitByte(uint8_t byte);
  bool TryEscape();  // true once pending_ is decided (key emitted or dropped)
  void FinishCsi();
  void FinishSs3(uint8_t final);
  void FinishMouse(const std::string& body, uint8_t final);

  std::deque<KeyCode> keys_;
  std::string pending_;  // an escape sequence or a UTF-8 character so far
  bool discarding_ = false;  // skipping the rest of an overlong sequence
  int mouseRow_ = 0, mouseCol_ = 0;
};

// The live keyboard on standard input. While it is not a terminal no key is
// ever pressed (but those of the key file, key_file.h), piped input is left
// alone, and ReadKey returns Esc so that a screen waiting for a key is left
// at once instead of waiting for ever.
bool KeyPressed();
KeyCode ReadKey();  // waits for a key

// Mouse reports: while on, a terminal with a mouse reports its clicks, and
// ReadKey returns Key::MouseClick for a press of the left button. Off at
// start; put off again on every way the process ends.
void ReportMouse(bool on);
// Where the last Key::MouseClick was (screen row and column, 1-based); false
// before the first.
bool LastMouseClick(int& row, int& col);

// Puts the terminal back in the modes it had before raw mode (also done by
// the exit path). Safe inside a signal handler.
void RestoreKeyboard();

}  // namespace platform
