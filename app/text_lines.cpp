/*
 * Hands out a DOS text file one line per Next call from a 4096-byte buffer. Fill refills the
 * buffer and marks the end of the text, Next also marks it on a Ctrl-Z, and Open resets both.
 */
#include "app/text_lines.h"

namespace app {

namespace {
constexpr char CtrlZ = 0x1A;  // the end of a DOS text
}

uint16_t TextLineReader::Open(std::string_view dosPath) {
  pos_ = len_ = 0;
  ended_ = false;
  error_ = 0;
  return file_.Open(dosPath, platform::OpenMode::Read);
}

// Reads a new block only when the buffer is used up. A read error or a zero-byte read ends the
// text, and the error code is kept for Error().
bool TextLineReader::Fill() {
  if (ended_) return false;
  if (pos_ < len_) return true;
  size_t got = 0;
  uint16_t rc = file_.Read(buffer_.data(), buffer_.size(), got);
  if (rc != 0) error_ = rc;
  pos_ = 0;
  len_ = rc == 0 ? got : 0;
  if (len_ == 0) ended_ = true;
  return !ended_;
}

bool TextLineReader::Next(std::string& line, size_t maxLength) {
  line.clear();
  if (!Fill()) return false;
  // A Ctrl-Z at the start of a line ends the text without giving an empty line. One after some
  // characters still returns those as the last line.
  if (buffer_[pos_] == CtrlZ) {
    ended_ = true;
    return false;
  }
  while (Fill()) {
    char c = buffer_[pos_];
    if (c == CtrlZ) {
      ended_ = true;
      break;
    }
    ++pos_;
    if (c == '\n') break;
    if (c == '\r') {
      // Fill runs before the LF test, so a CR LF pair split across two blocks still counts as one
      // line ending.
      if (Fill() && buffer_[pos_] == '\n') ++pos_;
      break;
    }
    if (line.size() < maxLength) line.push_back(c);
  }
  return true;
}

// A reader that was never opened closes with 0.
uint16_t TextLineReader::Close() { return file_.IsOpen() ? file_.Close() : 0; }

}  // namespace app
