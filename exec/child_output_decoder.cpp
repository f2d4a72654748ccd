/*
 * Converts a child's raw output bytes into code page 437 cells with a small state machine. Its
 * state lives in the object, so a UTF-8 or escape sequence split between two reads carries on into
 * the next Decode call. Decode passes each byte to Feed, which dispatches on state_. Text handles
 * bytes outside any sequence and opens the UTF-8 or escape states. FinishCodePoint checks a
 * completed code point and maps it to a cell.
 */
#include "exec/child_output_decoder.h"

#include "platform/cp437.h"

namespace exec {

namespace {

constexpr uint8_t Bell = 7;
constexpr uint8_t Backspace = 8;
constexpr uint8_t Tab = 9;
constexpr uint8_t LineFeed = 10;
constexpr uint8_t CarriageReturn = 13;
constexpr uint8_t Cancel = 0x18;
constexpr uint8_t Substitute = 0x1A;
constexpr uint8_t Escape = 0x1B;
constexpr uint8_t Delete = 0x7F;

// An operating system command or similar string that never ends must not
// swallow the rest of the output.
constexpr size_t LongestControlString = 4096;

// These are the five controls ChildWindow::Put acts on; every other C0 control is dropped.
bool IsWindowControl(uint8_t b) {
  return b == Bell || b == Backspace || b == Tab || b == LineFeed || b == CarriageReturn;
}

void Control(uint8_t b, std::string& out) {
  if (IsWindowControl(b)) out += static_cast<char>(b);
}

}  // namespace

std::string ChildOutputDecoder::Decode(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) Feed(static_cast<uint8_t>(c), out);
  return out;
}

void ChildOutputDecoder::Text(uint8_t b, std::string& out) {
  if (b == Escape) {
    state_ = State::Escape;
  } else if (b < 0x20 || b == Delete) {
    Control(b, out);
  } else if (b < 0x80) {
    out += static_cast<char>(b);
  } else if (b >= 0xC2 && b <= 0xDF) {
    // C0 and C1 are left out as lead bytes because they could only give overlong two-byte forms.
    // F5 to FF are also left out because they would go past 0x10FFFF, so all of these fall to '?'.
    state_ = State::Utf8, codePoint_ = b & 0x1F, pending_ = 1, minimum_ = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    state_ = State::Utf8, codePoint_ = b & 0x0F, pending_ = 2, minimum_ = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    state_ = State::Utf8, codePoint_ = b & 0x07, pending_ = 3, minimum_ = 0x10000;
  } else {
    out += '?';  // not UTF-8: a stray continuation or an impossible lead byte
  }
}

void ChildOutputDecoder::FinishCodePoint(std::string& out) {
  state_ = State::Text;
  const char32_t cp = codePoint_;
  // minimum_ rejects overlong forms: E0 80 80 builds 0, which is below 0x800, and so gives '?'.
  // For a valid case, C3 A9 builds (0x03 << 6) | 0x29 = 0xE9.
  if (cp < minimum_ || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    out += '?';
    return;
  }
  // 0x80 to 0x9F, sent as C2 80 to C2 9F, is removed without any '?'.
  if (cp < 0xA0) return;  // the C1 controls draw nothing
  const int cell = platform::UnicodeToCp437(cp);
  out += cell < 0 ? '?' : static_cast<char>(static_cast<uint8_t>(cell));
}

void ChildOutputDecoder::Feed(uint8_t b, std::string& out) {
  switch (state_) {
    case State::Text:
      Text(b, out);
      return;
    case State::Utf8:
      // The byte that broke the sequence is not lost: it goes through Text as a fresh byte.
      if ((b & 0xC0) != 0x80) {
        out += '?';  // a sequence broken off: its part shows as one '?'
        state_ = State::Text;
        Text(b, out);
        return;
      }
      codePoint_ = (codePoint_ << 6) | (b & 0x3F);
      if (--pending_ == 0) FinishCodePoint(out);
      return;
    case State::Escape:
      if (b == '[') {
        state_ = State::ControlSequence;
      } else if (b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_') {
        state_ = State::ControlString;
        stringLength_ = 0;
      } else if (b >= 0x20 && b <= 0x2F) {
        state_ = State::EscapeIntermediate;
      } else if (b == Escape) {
        // a new sequence starts
      } else if (b < 0x20) {
        state_ = State::Text;
        // CAN and SUB only cancel the sequence; other controls still reach the window.
        if (b != Cancel && b != Substitute) Control(b, out);
      } else {
        state_ = State::Text;  // a two-byte sequence ends here
      }
      return;
    case State::EscapeIntermediate:
      // The final byte (0x30 to 0x7E) is eaten with the sequence, while a control or high byte is
      // reprocessed as text.
      if (b >= 0x20 && b <= 0x2F) return;
      state_ = State::Text;
      if (b < 0x20 || b >= 0x7F) Text(b, out);
      return;
    case State::ControlSequence:
      // Parameter and intermediate bytes (0x20 to 0x3F) fall through every branch and are silently
      // consumed.
      if (b >= 0x40 && b <= 0x7E) {
        state_ = State::Text;
      } else if (b == Escape) {
        state_ = State::Escape;
      } else if (b == Cancel || b == Substitute) {
        state_ = State::Text;
      } else if (b < 0x20) {
        Control(b, out);  // a terminal acts on controls inside a sequence
      } else if (b >= 0x80) {
        state_ = State::Text;
        Text(b, out);
      }
      return;
    case State::ControlString:
      if (b == Bell) {
        state_ = State::Text;
      } else if (b == Escape) {
        state_ = State::ControlStringEscape;
      } else if (++stringLength_ > LongestControlString) {
        state_ = State::Text;
      }
      return;
    case State::ControlStringEscape:
      if (b == '\\') {
        state_ = State::Text;
      } else {
        state_ = State::Escape;
        Feed(b, out);
      }
      return;
  }
}

}  // namespace exec
