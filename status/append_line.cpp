#include "status/append_line.h"

#include <string>

#include "platform/dos_fs.h"
#include "platform/pstring.h"
#include "status/statistics.h"

namespace status {

void AppendLine(std::string_view fileName, std::string_view text) {
  const std::string name = platform::Cut(fileName, 79);
  if (name.empty()) return;
  platform::DosFile file;
  uint16_t result = platform::DosOk;
  if (platform::FileExists(name)) {
    result = file.Open(name, platform::OpenMode::Write);
    int64_t size = 0;
    if (result == platform::DosOk) result = file.Size(size);
    if (result == platform::DosOk) result = file.Seek(size);
  } else {
    result = file.Create(name);
  }
  LastIOResult = result;
  if (result != platform::DosOk) return;  // the line is dropped, the run goes on
  const std::string line = platform::Cut(text, 255) + "\r\n";
  const uint16_t written = file.Write(line.data(), line.size());
  const uint16_t closed = file.Close();
  LastIOResult = written != platform::DosOk ? written : closed;
}

}  // namespace status
