#include "status/log_file.h"

#include <string>

#include "config/config_record.h"
#include "platform/cp437.h"
#include "platform/dos_fs.h"
#include "state/run_state.h"
#include "status/statistics.h"

namespace status {

namespace {

// A run's block is written in one piece up to this size.
constexpr size_t LogBlockSize = 65536;

// A text file appended to in blocks of whole lines, one write per block, so
// that no node's block can overwrite or split another's.
class BlockTextFile {
 public:
  BlockTextFile() = default;
  BlockTextFile(const BlockTextFile&) = delete;
  BlockTextFile& operator=(const BlockTextFile&) = delete;
  ~BlockTextFile() { Close(); }  // a log left open still gets its last lines

  uint16_t OpenForAppend(std::string_view name) {
    Close();
    return file_.OpenAppend(name);
  }

  uint16_t WriteLine(std::string_view text) {
    if (!file_.IsOpen()) return platform::DosInvalidHandle;
    uint16_t result = platform::DosOk;
    if (!block_.empty() && block_.size() + text.size() + 2 > LogBlockSize) result = WriteBlock();
    block_.append(text);
    block_.append("\r\n");
    if (block_.size() > LogBlockSize) {
      const uint16_t written = WriteBlock();
      if (result == platform::DosOk) result = written;
    }
    return result;
  }

  uint16_t Close() {
    if (!file_.IsOpen()) {
      block_.clear();
      return platform::DosOk;
    }
    const uint16_t result = block_.empty() ? static_cast<uint16_t>(platform::DosOk) : WriteBlock();
    const uint16_t closed = file_.Close();
    return result != platform::DosOk ? result : closed;
  }

 private:
  // A block the disk refused is dropped, so the held text never grows.
  uint16_t WriteBlock() {
    const uint16_t result = file_.Write(block_.data(), block_.size());
    block_.clear();
    return result;
  }

  platform::DosFile file_;
  std::string block_;
};

BlockTextFile LogFile;  // the run's one log

std::string LogFileName() { return config::Config.LogFileName.Text(); }

}  // namespace

void OpenLog() {
  const std::string name = LogFileName();
  if (name.empty()) return;
  NoteIOResult(LogFile.OpenForAppend(name));
  state::SetRunState(state::LogOpen);
}

void WriteLog(std::string_view text) {
  if (!state::HasState(state::LogOpen)) return;
  NoteIOResult(LogFile.WriteLine(platform::ControlsReplaced(text)));
}

void WriteLogIndented(std::string_view text) {
  if (!state::HasState(state::LogOpen)) return;
  WriteLog("  " + std::string(text));
}

void CloseLog() { NoteIOResult(LogFile.Close()); }

}  // namespace status
