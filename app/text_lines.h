#pragma once
// Reading the operator's DOS text files (delete list, add list, description
// files) a line at a time, the way a DOS program's text file reads them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_fs.h"

namespace app {

class TextLineReader {
 public:
  // Opens the file for reading; the DOS error code, 0 on success.
  uint16_t Open(std::string_view dosPath);

  // The next line without its ending (CR LF, LF or CR), cut to maxLength
  // characters; the rest of a longer line is skipped. False at the end of
  // the text (end of file or a Ctrl-Z) and after a read error.
  bool Next(std::string& line, size_t maxLength = 255);

  // The read error that ended the text, 0 when none.
  uint16_t Error() const { return error_; }

  uint16_t Close();

 private:
  bool Fill();  // false at the end of the text

  platform::DosFile file_;
  std::array<char, 4096> buffer_{};
  size_t pos_ = 0;
  size_t len_ = 0;
  bool ended_ = false;
  uint16_t error_ = 0;
};

}  // namespace app
