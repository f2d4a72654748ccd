#include "platform/keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/exit_path.h"
#include "platform/key_file.h"
#include "platform/terminal_size.h"

namespace platform {

namespace Key {

KeyCode Alt(char letter) {
  // BIOS scan codes of the letter keys, row by row of the keyboard.
  constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr uint8_t firstScan[] = {0x10, 0x1E, 0x2C};
  const char lower = static_cast<char>(letter | 0x20);
  for (int r = 0; r < 3; ++r) {
    const size_t at = rows[r].find(lower);
    if (at != std::string_view::npos && lower >= 'a' && lower <= 'z')
      return Scan(static_cast<uint8_t>(firstScan[r] + at));
  }
  return 0;
}

}  // namespace Key

namespace {

constexpr size_t MaxSequence = 32;

enum Modifier { Shift = 1, AltMod = 2, CtrlMod = 4 };

// xterm sends modifiers as 1 + (shift 1, alt 2, ctrl 4).
int ModifierBits(int param) { return param > 1 ? param - 1 : 0; }

struct EditKey {
  KeyCode plain, ctrl, alt;
};
constexpr EditKey HomeKeys{Key::Home, Key::CtrlHome, Key::Scan(0x97)};
constexpr EditKey UpKeys{Key::Up, Key::Scan(0x8D), Key::Scan(0x98)};
constexpr EditKey PgUpKeys{Key::PgUp, Key::CtrlPgUp, Key::Scan(0x99)};
constexpr EditKey LeftKeys{Key::Left, Key::CtrlLeft, Key::Scan(0x9B)};
constexpr EditKey RightKeys{Key::Right, Key::CtrlRight, Key::Scan(0x9D)};
constexpr EditKey EndKeys{Key::End, Key::CtrlEnd, Key::Scan(0x9F)};
constexpr EditKey DownKeys{Key::Down, Key::Scan(0x91), Key::Scan(0xA0)};
constexpr EditKey PgDnKeys{Key::PgDn, Key::CtrlPgDn, Key::Scan(0xA1)};
constexpr EditKey InsKeys{Key::Ins, Key::Scan(0x92), Key::Scan(0xA2)};
constexpr EditKey DelKeys{Key::Del, Key::Scan(0x93), Key::Scan(0xA3)};

KeyCode WithModifiers(const EditKey& k, int mods) {
  if (mods & CtrlMod) return k.ctrl;
  if (mods & AltMod) return k.alt;
  return k.plain;
}

// Function key n (1..12) with modifiers.
KeyCode FunctionKey(int n, int mods) {
  if (n >= 11) {
    const uint8_t base = n == 11 ? 0x85 : 0x86;
    if (mods & CtrlMod) return Key::Scan(static_cast<uint8_t>(base + 4));
    if (mods & AltMod) return Key::Scan(static_cast<uint8_t>(base + 6));
    if (mods & Shift) return Key::Scan(static_cast<uint8_t>(base + 2));
    return Key::Scan(base);
  }
  if (mods & CtrlMod) return Key::CtrlF(n);
  if (mods & AltMod) return Key::AltF(n);
  if (mods & Shift) return Key::ShiftF(n);
  return Key::F(n);
}

// Keys named by a letter after CSI or SS3.
KeyCode LetterKey(uint8_t final, int mods) {
  switch (final) {
    case 'A': return WithModifiers(UpKeys, mods);
    case 'B': return WithModifiers(DownKeys, mods);
    case 'C': return WithModifiers(RightKeys, mods);
    case 'D': return WithModifiers(LeftKeys, mods);
    case 'H': return WithModifiers(HomeKeys, mods);
    case 'F': return WithModifiers(EndKeys, mods);
    case 'P': return FunctionKey(1, mods);
    case 'Q': return FunctionKey(2, mods);
    case 'R': return FunctionKey(3, mods);
    case 'S': return FunctionKey(4, mods);
    case 'Z': return Key::ShiftTab;
    default: return 0;
  }
}

// CSI n ~ keys.
KeyCode TildeKey(int n, int mods) {
  switch (n) {
    case 1: case 7: return WithModifiers(HomeKeys, mods);
    case 2: return WithModifiers(InsKeys, mods);
    case 3: return WithModifiers(DelKeys, mods);
    case 4: case 8: return WithModifiers(EndKeys, mods);
    case 5: return WithModifiers(PgUpKeys, mods);
    case 6: return WithModifiers(PgDnKeys, mods);
    case 11: case 12: case 13: case 14: case 15: return FunctionKey(n - 10, mods);
    case 17: case 18: case 19: case 20: case 21: return FunctionKey(n - 11, mods);
    case 23: case 24: return FunctionKey(n - 12, mods);
    default: return 0;
  }
}

// A character sent with modifiers spelled out (CSI 27;m;c~ and CSI c;m u).
KeyCode ModifiedCharacter(int code, int mods) {
  if (code == 13) return (mods & CtrlMod) ? Key::CtrlEnter : Key::Enter;
  if (code == 27) return Key::Esc;
  if (code == 9) return (mods & Shift) ? Key::ShiftTab : Key::Tab;
  if (code == 8 || code == 127) return Key::Backspace;
  const bool letter = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
  if (letter && (mods & CtrlMod)) return Key::Ctrl(static_cast<char>(code));
  if (letter && (mods & AltMod)) return Key::Alt(static_cast<char>(code));
  if (code >= 32 && code < 127) return static_cast<KeyCode>(code);
  return 0;
}

}  // namespace

KeyCode KeyDecoder::NextKey() {
  if (keys_.empty()) return 0;
  const KeyCode key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::EmitByte(uint8_t byte) {
  if (byte == 0x7F || byte == 0x08) {
    Emit(Key::Backspace);
  } else if (byte != 0 && byte < 0x80) {
    Emit(byte);
  }
}

void KeyDecoder::Feed(uint8_t byte) {
  if (discarding_) {
    if (byte >= 0x20 && byte <= 0x7E) {
      discarding_ = byte < 0x40;  // the final byte ends the sequence
      return;
    }
    discarding_ = false;
  }
  if (pending_.empty()) {
    if (byte == 0x1B || (byte >= 0xC2 && byte <= 0xF4))
      pending_ += static_cast<char>(byte);
    else
      EmitByte(byte);  // stray UTF-8 continuation bytes drop here
    return;
  }
  if (static_cast<uint8_t>(pending_[0]) == 0x1B) {
    if (byte == 0x1B) {
      // A new Esc: a lone Esc before it, or an unfinished sequence, is over.
      if (pending_.size() == 1) Emit(Key::Esc);
      pending_.assign(1, '\x1b');
      return;
    }
    pending_ += static_cast<char>(byte);
    if (TryEscape()) pending_.clear();
    return;
  }
  // A UTF-8 character: the glyph's code page 437 byte is the key.
  if ((byte & 0xC0) != 0x80) {
    pending_.clear();
    Feed(byte);
    return;
  }
  pending_ += static_cast<char>(byte);
  const uint8_t lead = static_cast<uint8_t>(pending_[0]);
  const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (pending_.size() < need) return;
  char32_t cp = lead & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
  for (size_t i = 1; i < need; ++i) cp = (cp << 6) | (static_cast<uint8_t>(pending_[i]) & 0x3F);
  pending_.clear();
  const int ch = UnicodeToCp437(cp);
  if (ch >= 0x80) Emit(static_cast<KeyCode>(ch));
}

bool KeyDecoder::TryEscape() {
  const auto at = [this](size_t i) { return static_cast<uint8_t>(pending_[i]); };
  const uint8_t second = at(1);
  if (second == '[') {
    if (pending_.size() == 2) return false;
    if (at(2) == '[') {  // linux console F1-F5: ESC [ [ A..E
      if (pending_.size() == 3) return false;
      if (at(3) >= 'A' && at(3) <= 'E') Emit(Key::F(at(3) - 'A' + 1));
      return true;
    }
    const uint8_t last = at(pending_.size() - 1);
    if (last >= 0x40 && last <= 0x7E) {
      FinishCsi();
      return true;
    }
    // Parameters and intermediates only; anything else breaks the sequence.
    if (last < 0x20) return true;
    if (pending_.size() >= MaxSequence) discarding_ = true;
    return discarding_;
  }
  if (second == 'O') {
    if (pending_.size() == 2) return false;
    const uint8_t last = at(pending_.size() - 1);
    if (last >= '0' && last <= '9' && pending_.size() < 6) return false;
    FinishSs3(last);
    return true;
  }
  // Esc and a character: what terminals send for Alt with that key.
  if (const KeyCode alt = Key::Alt(static_cast<char>(second)); alt != 0 &&
      ((second >= 'a' && second <= 'z') || (second >= 'A' && second <= 'Z'))) {
    Emit(alt);
  } else {
    Emit(Key::Esc);
    EmitByte(second);
  }
  return true;
}

void KeyDecoder::FinishCsi() {
  const std::string body = pending_.substr(2, pending_.size() - 3);
  const uint8_t final = static_cast<uint8_t>(pending_.back());
  if (!body.empty() && body[0] == '<') {
    FinishMouse(body.substr(1), final);
    return;
  }
  // Other private sequences (answers to queries) are no keys.
  if (!body.empty() && (body[0] < '0' || body[0] > ';')) return;
  std::vector<int> params;
  int value = -1;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 99999) return;
    } else if (c == ';') {
      params.push_back(value);
      value = -1;
    } else {
      return;  // intermediates: nothing this program reads
    }
  }
  params.push_back(value);
  const auto param = [&](size_t i, int fallback) {
    return i < params.size() && params[i] >= 0 ? params[i] : fallback;
  };
  KeyCode key = 0;
  if (final == '~') {
    const int n = param(0, 0);
    if (n == 27)
      key = ModifiedCharacter(param(2, 0), ModifierBits(param(1, 1)));
    else
      key = TildeKey(n, ModifierBits(param(1, 1)));
  } else if (final == 'u') {
    key = ModifiedCharacter(param(0, 0), ModifierBits(param(1, 1)));
  } else {
    key = LetterKey(final, ModifierBits(param(1, 1)));
  }
  if (key != 0) Emit(key);
}

// An SGR mouse report: button;column;row, M for a press and m for a
// release. Only a plain press of the left button is a click; motion, the
// wheel, other buttons and modifiers are dropped.
void KeyDecoder::FinishMouse(const std::string& body, uint8_t final) {
  int fields[3] = {-1, -1, -1};
  size_t n = 0;
  for (char c : body) {
    if (c == ';') {
      if (++n >= 3) return;
    } else if (c >= '0' && c <= '9') {
      fields[n] = (fields[n] < 0 ? 0 : fields[n]) * 10 + (c - '0');
      if (fields[n] > 9999) return;
    } else {
      return;
    }
  }
  if (n != 2 || final != 'M' || fields[0] != 0 || fields[1] < 1 || fields[2] < 1) return;
  mouseCol_ = fields[1];
  mouseRow_ = fields[2];
  Emit(Key::MouseClick);
}

void KeyDecoder::FinishSs3(uint8_t final) {
  int mods = 0;
  for (size_t i = 2; i + 1 < pending_.size(); ++i) mods = mods * 10 + (pending_[i] - '0');
  if (final == 'M') {
    Emit(Key::Enter);  // Enter of the keypad
    return;
  }
  if (const KeyCode key = LetterKey(final, ModifierBits(mods)); key != 0) Emit(key);
}

void KeyDecoder::Timeout() {
  if (pending_.empty()) return;
  if (static_cast<uint8_t>(pending_[0]) == 0x1B) {
    if (pending_.size() == 1) {
      Emit(Key::Esc);
    } else if (pending_ == "\x1bO") {
      Emit(Key::Alt('O'));
    } else if (pending_ == "\x1b[") {
      Emit(Key::Esc);
      Emit('[');
    }
  }
  pending_.clear();  // an unfinished sequence or character is dropped
  discarding_ = false;
}

// ---- The live keyboard on standard input ----

namespace {

struct LiveKeyboard {
  bool checked = false;
  bool terminal = false;
  bool dead = false;  // the terminal went away (end of input or an error)
  termios saved{};
  KeyDecoder decoder;
};

LiveKeyboard& Live() {
  static LiveKeyboard keyboard;
  return keyboard;
}

// Raw mode: keys arrive one by one, unechoed, Ctrl-S/Ctrl-Q and CR as typed.
// Ctrl-C still breaks the run as it did at the board's console.
bool EnsureRaw() {
  LiveKeyboard& k = Live();
  if (k.checked) return k.terminal && !k.dead;
  k.checked = true;
  if (!::isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &k.saved) != 0) return false;
  termios raw = k.saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  AddTerminalRestore(RestoreKeyboard);
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
  k.terminal = true;
  return true;
}

constexpr int ResizeCheckMs = 200;

// Reads what has arrived within timeoutMs (-1: wait); false when nothing did.
bool Pump(int timeoutMs) {
  LiveKeyboard& k = Live();
  pollfd p{STDIN_FILENO, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&p, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return false;
  if (p.revents & (POLLERR | POLLNVAL)) {
    k.dead = true;
    return false;
  }
  uint8_t buf[64];
  const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
  if (n <= 0) {
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) k.dead = true;
    return false;
  }
  for (ssize_t i = 0; i < n; ++i) k.decoder.Feed(buf[i]);
  return true;
}

// Settles a begun sequence: more bytes within the wait, or it is complete.
void SettleSequence() {
  LiveKeyboard& k = Live();
  const int wait = static_cast<int>(KeyDecoder::EscapeWait.count());
  while (k.decoder.Waiting() && !k.decoder.HasKey() && !k.dead)
    if (!Pump(wait)) k.decoder.Timeout();
  if (k.dead) k.decoder.Timeout();
}

}  // namespace

bool KeyPressed() {
  LiveKeyboard& k = Live();
  if (!EnsureRaw()) {
    if (!k.decoder.HasKey()) TakeKeyFileBytes(k.decoder);
    return k.decoder.HasKey();
  }
  if (!k.decoder.HasKey()) {
    Pump(0);
    SettleSequence();
  }
  return k.decoder.HasKey();
}

KeyCode ReadKey() {
  LiveKeyboard& k = Live();
  if (!EnsureRaw()) {
    if (!k.decoder.HasKey()) TakeKeyFileBytes(k.decoder);
    return k.decoder.HasKey() ? k.decoder.NextKey() : Key::Esc;
  }
  while (!k.decoder.HasKey()) {
    if (k.dead) return Key::Esc;
    // While resizes are reported the wait is cut into short slices, so a
    // change of size that came just before the wait is not missed.
    if (ReportingTerminalResize() && TakeTerminalResized()) return Key::Resize;
    Pump(ReportingTerminalResize() ? ResizeCheckMs : -1);
    SettleSequence();
  }
  return k.decoder.NextKey();
}

namespace {
bool mouseReporting = false;

// Safe inside a signal handler: one write.
void MouseReportsOff() {
  if (!mouseReporting) return;
  static constexpr char off[] = "\x1b[?1006l\x1b[?1000l";
  (void)!::write(STDOUT_FILENO, off, sizeof off - 1);
  mouseReporting = false;
}
}  // namespace

void ReportMouse(bool on) {
  if (on == mouseReporting || !::isatty(STDOUT_FILENO) || !EnsureRaw()) return;
  static bool restoreAdded = false;
  if (!restoreAdded) {
    AddTerminalRestore(MouseReportsOff);
    restoreAdded = true;
  }
  if (!on) {
    MouseReportsOff();
    return;
  }
  static constexpr char onText[] = "\x1b[?1000h\x1b[?1006h";
  std::fflush(stdout);
  (void)!::write(STDOUT_FILENO, onText, sizeof onText - 1);
  mouseReporting = true;
}

bool LastMouseClick(int& row, int& col) {
  const KeyDecoder& d = Live().decoder;
  if (d.MouseRow() <= 0) return false;
  row = d.MouseRow();
  col = d.MouseCol();
  return true;
}

void RestoreKeyboard() {
  LiveKeyboard& k = Live();
  if (k.terminal) tcsetattr(STDIN_FILENO, TCSANOW, &k.saved);
}

}  // namespace platform
