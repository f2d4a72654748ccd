/*
 * Appends one line to a DOS text file, opening it and closing it around that single write.
 */
#include "status/append_line.h"

#include <string>

#include "platform/cp437.h"
#include "platform/dos_fs.h"
#include "status/statistics.h"

namespace status {

void AppendLine(std::string_view fileName, std::string_view text) {
  if (fileName.empty()) return;
  platform::DosFile file;
  uint16_t result = file.OpenAppend(fileName);
  NoteIOResult(result);
  if (result != platform::DosOk) return;  // the line is dropped, the run goes on
  const std::string line = platform::ControlsReplaced(text) + "\r\n";
  const uint16_t written = file.Write(line.data(), line.size());
  const uint16_t closed = file.Close();
  // A failed write is reported in place of the close result, but the close still runs, so the
  // handle is released even after a failed write.
  NoteIOResult(written != platform::DosOk ? written : closed);
}

}  // namespace status
