#pragma once
// The child's output as the child window draws it. Tools on the host write
// UTF-8 and colour their text with escape sequences; the window holds code
// page 437 cells. Printable ASCII passes as is, the console controls the
// window knows (bell, backspace, tab, line feed, carriage return) pass too,
// other controls and escape sequences are dropped, and every other character
// becomes its code page 437 byte, or '?' where the page has none. A sequence
// cut between two reads is finished on the next.
#include <cstdint>
#include <string>
#include <string_view>

namespace exec {

class ChildOutputDecoder {
 public:
  // The code page 437 bytes for the next piece of output.
  std::string Decode(std::string_view bytes);

 private:
  enum class State { Text, Utf8, Escape, EscapeIntermediate, ControlSequence, ControlString, ControlStringEscape };

  void Feed(uint8_t byte, std::string& out);
  void Text(uint8_t byte, std::string& out);
  void FinishCodePoint(std::string& out);

  State state_ = State::Text;
  char32_t codePoint_ = 0;
  int pending_ = 0;          // continuation bytes still due
  char32_t minimum_ = 0;     // smallest code point the sequence may give
  size_t stringLength_ = 0;  // bytes swallowed by an unterminated string
};

}  // namespace exec
