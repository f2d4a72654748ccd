#include "status/log_file.h"

#include <string>

#include "app/run_state.h"
#include "config/config_record.h"
#include "platform/dos_fs.h"
#include "platform/pstring.h"
#include "status/statistics.h"

namespace status {

namespace {

constexpr size_t LogBufferSize = 8192;

// A text file written through a fixed buffer: lines reach the disk in blocks.
class BufferedTextFile {
 public:
  BufferedTextFile() = default;
  BufferedTextFile(const BufferedTextFile&) = delete;
  BufferedTextFile& operator=(const BufferedTextFile&) = delete;
  ~BufferedTextFile() { Close(); }  // a log left open still gets its last lines

  uint16_t OpenForAppend(std::string_view name) {
    Close();
    uint16_t result = file_.Open(name, platform::OpenMode::Write);
    if (result == platform::DosOk) {
      int64_t size = 0;
      result = file_.Size(size);
      if (result == platform::DosOk) result = file_.Seek(size);
      if (result != platform::DosOk) file_.Close();
    }
    // An existing log that cannot be appended to is replaced by a fresh one.
    if (result != platform::DosOk) result = file_.Create(name);
    return result;
  }

  uint16_t WriteLine(std::string_view text) {
    if (!file_.IsOpen()) return platform::DosInvalidHandle;
    buffer_.append(text);
    buffer_.append("\r\n");
    uint16_t result = platform::DosOk;
    while (buffer_.size() >= LogBufferSize) {
      result = file_.Write(buffer_.data(), LogBufferSize);
      // A block the disk refused is dropped, so the buffer never grows.
      buffer_.erase(0, LogBufferSize);
      if (result != platform::DosOk) break;
    }
    return result;
  }

  uint16_t Close() {
    if (!file_.IsOpen()) {
      buffer_.clear();
      return platform::DosOk;
    }
    uint16_t result = platform::DosOk;
    if (!buffer_.empty()) result = file_.Write(buffer_.data(), buffer_.size());
    buffer_.clear();
    const uint16_t closed = file_.Close();
    return result != platform::DosOk ? result : closed;
  }

 private:
  platform::DosFile file_;
  std::string buffer_;
};

BufferedTextFile LogFile;  // the run's one log

std::string LogFileName() { return config::Config.LogFileName.Text(); }

}  // namespace

void OpenLog() {
  const std::string name = LogFileName();
  if (name.empty()) return;
  LastIOResult = LogFile.OpenForAppend(name);
  app::RunState |= app::LogOpen;
}

void WriteLog(std::string_view text) {
  if (!app::HasState(app::LogOpen)) return;
  LastIOResult = LogFile.WriteLine(platform::Cut(text, 255));
}

void WriteLogIndented(std::string_view text) {
  if (!app::HasState(app::LogOpen)) return;
  WriteLog("  " + std::string(text));
}

void CloseLog() { LastIOResult = LogFile.Close(); }

}  // namespace status
