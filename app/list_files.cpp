// Case-blind look-ups in the operator's list files.
#include "app/list_files.h"

#include <array>

#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"

namespace app {

bool ListContains(std::string_view listFile, std::string_view text) {
  if (listFile.empty()) return false;
  platform::DosFile list;
  if (list.Open(listFile, platform::OpenMode::Read) != platform::DosOk) return false;

  // Whole lines: a long path cut would match another that begins the same.
  const std::string wanted = platform::names::Upper(text);
  bool found = false;
  std::string line;
  bool lineCut = false;  // after a CR, the rest of the line is not text
  auto endLine = [&] {
    if (platform::names::Upper(line) == wanted) found = true;
    line.clear();
    lineCut = false;
  };

  std::array<char, 4096> block{};
  bool sawText = false;
  for (;;) {
    size_t got = 0;
    if (list.Read(block.data(), block.size(), got) != platform::DosOk || got == 0) break;
    for (size_t i = 0; i < got; ++i) {
      char c = block[i];
      if (c == '\n') {
        endLine();
        sawText = false;
      } else if (c == '\r' || c == '\x1a') {
        // CR ends the text of a DOS line; ^Z marks the end of an old text file.
        lineCut = true;
      } else {
        sawText = true;
        if (!lineCut) line += c;
      }
    }
  }
  if (sawText) endLine();
  return found;
}

}  // namespace app
