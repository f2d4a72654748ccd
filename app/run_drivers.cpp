#include "app/run_drivers.h"

#include <string>
#include <vector>

#include "app/process_file.h"
#include "config/utility_startup.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "platform/exit_path.h"
#include "platform/keyboard.h"
#include "state/pipeline_state.h"
#include "state/run_state.h"
#include "state/start_state.h"
#include "status/log_file.h"
#include "status/status_screen.h"

namespace app {

namespace {

constexpr size_t ListBufferSize = 8192;
constexpr char CtrlZ = 0x1A;
// Plain files only: no hidden, system, directory or volume entries.
constexpr uint8_t PlainFiles = platform::AttrReadOnly | platform::AttrArchive;

constexpr const char* EscAbortText = "User aborted processing with [esc]!";

enum class Between { Direct, List };

// The checks made before each file. Only the list driver logs the timer.
void CheckBetweenFiles(Between driver) {
  platform::CheckTermination();
  if (platform::KeyPressed()) {
    if (platform::ReadKey() == platform::Key::Esc) {
      status::WriteLog(EscAbortText);
      platform::Halt(0);
    }
  }
  if (state::HasOption(state::MinuteTimerOn) && state::MinuteTimer.Expired()) {
    if (driver == Between::List) status::WriteLog("Minute Timer Expired!");
    platform::Halt(TimerExpiredExitCode);
  }
}

// Lines of a DOS text file read through a fixed buffer, so that lines the
// board adds to the end while the run goes on are still read. A Ctrl-Z ends
// the text, as it does for the board's own readers.
class ListReader {
 public:
  explicit ListReader(platform::DosFile& file) : file_(file) {}

  // True at the end of the text, or when reading failed (error tells).
  bool AtEnd() {
    if (!Fill()) return true;
    return buffer_[pos_] == CtrlZ;
  }

  // The next line without its CR LF; call after AtEnd gave false.
  void Next(std::string& line) {
    line.clear();
    while (Fill()) {
      const char c = buffer_[pos_];
      if (c == CtrlZ) return;
      ++pos_;
      if (c == '\n') break;
      line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }

  uint16_t Error() const { return error_; }

 private:
  // True when a byte is waiting in the buffer.
  bool Fill() {
    if (pos_ < got_) return true;
    if (error_ != platform::DosOk) return false;
    pos_ = 0;
    got_ = 0;
    error_ = file_.Read(buffer_.data(), buffer_.size(), got_);
    if (error_ != platform::DosOk) got_ = 0;
    return got_ > 0;
  }

  platform::DosFile& file_;
  std::vector<char> buffer_ = std::vector<char>(ListBufferSize);
  size_t pos_ = 0;
  size_t got_ = 0;
  uint16_t error_ = platform::DosOk;
};

}  // namespace

void SplitFileSpec(std::string_view fileSpec, std::string& dir, std::string& pattern) {
  const std::string prefix = platform::names::DirectoryPrefix(fileSpec);
  dir = platform::names::EndingInBackslash(prefix.empty() ? state::StartDirectory : prefix);
  pattern = platform::names::FileNamePart(fileSpec);
}

void ProcessDirectory(std::string_view dir, std::string_view pattern) {
  const std::string folder(dir);
  std::vector<platform::DirEntry> matches;
  // No match or no such folder leaves the list empty: nothing to process.
  if (!pattern.empty()) (void)platform::FindFiles(folder + std::string(pattern), PlainFiles, matches);

  std::string previous;
  for (const platform::DirEntry& match : matches) {
    if (match.name == previous) break;
    previous = match.name;
    const std::string path = folder + match.name;
    CheckBetweenFiles(Between::Direct);
    // An earlier file's processing may have moved this one away.
    if (!platform::FileExists(path)) continue;
    // Named only once it is really handed over: a run that ends before it
    // must not report this file to the board as the one that failed.
    state::SetCurrentFileName(path);
    state::SetNestingLevel(0);
    state::SetFileInProgress(true);
    ProcessFile(path);
    state::SetFileInProgress(false);
  }

  if (!state::HasOption(state::SubDirectories)) return;
  std::vector<platform::DirEntry> dirs;
  (void)platform::FindFiles(folder + "*.*", platform::AttrDirectory, dirs);
  for (const platform::DirEntry& entry : dirs) {
    if (entry.attr != platform::AttrDirectory || entry.name.empty() || entry.name[0] == '.') continue;
    ProcessDirectory(folder + entry.name + "\\", pattern);
  }
}

void ProcessFileList() {
  const std::string listName = state::FileListName;
  platform::DosFile list;
  if (list.Open(listName, platform::OpenMode::Read) != platform::DosOk) {
    status::ShowStatus(status::Step::Message, "No File List to Process!");
    platform::Halt(0);
  }

  ListReader reader(list);
  std::string line;
  while (!reader.AtEnd()) {
    CheckBetweenFiles(Between::List);
    reader.Next(line);
    // The whole line: a cut one would name another file, or none.
    if (line.empty() || !platform::FileExists(line)) continue;
    state::SetNestingLevel(0);
    state::SetCurrentFileName(line);
    state::SetFileInProgress(true);
    ProcessFile(line);
    state::SetFileInProgress(false);
  }
  list.Close();

  // A list that could not be read to its end keeps the lines not yet done.
  if (reader.Error() != platform::DosOk) {
    const std::string text = "Unable to read " + listName + "!";
    status::ShowStatus(status::Step::Message, text);
    status::WriteLog(text);
    return;
  }
  (void)platform::EraseFile(listName);
}

}  // namespace app
