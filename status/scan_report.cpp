#include "status/scan_report.h"

#include <string>

#include "config/config_record.h"
#include "platform/dos_fs.h"
#include "platform/pstring.h"
#include "status/activity_file.h"
#include "status/append_line.h"
#include "status/log_file.h"
#include "status/statistics.h"
#include "status/status_screen.h"

namespace status {

namespace {

constexpr size_t ReportBufferSize = 8192;
constexpr size_t ReportLineLength = 80;
// Enough for any host path the scanner may name; longer lines are cut here.
constexpr size_t ReportLineCap = 4096;

// Lines of a DOS text file: ended by CR LF, a lone LF or a lone CR; a Ctrl-Z
// ends the text.
class ReportReader {
 public:
  explicit ReportReader(platform::DosFile& file) : file_(file) {}

  bool NextLine(std::string& line) {
    line.clear();
    bool any = false;
    while (true) {
      int c = NextByte();
      if (c < 0) return any;
      any = true;
      if (c == '\n') return true;
      if (c == '\r') {
        if (PeekByte() == '\n') NextByte();
        return true;
      }
      if (line.size() < ReportLineCap) line.push_back(static_cast<char>(c));
    }
  }

 private:
  int PeekByte() {
    if (pos_ == got_ && !Fill()) return -1;
    return buffer_[pos_] == 0x1A ? -1 : static_cast<unsigned char>(buffer_[pos_]);
  }
  int NextByte() {
    const int c = PeekByte();
    if (c >= 0) ++pos_;
    return c;
  }
  bool Fill() {
    if (ended_) return false;
    pos_ = 0;
    got_ = 0;
    if (file_.Read(buffer_, sizeof buffer_, got_) != platform::DosOk || got_ == 0) {
      ended_ = true;
      return false;
    }
    return true;
  }

  platform::DosFile& file_;
  char buffer_[ReportBufferSize] = {};
  size_t pos_ = 0;
  size_t got_ = 0;
  bool ended_ = false;
};

// The scanner runs on the host and names files by their host paths; the log
// and the board's activity file speak DOS paths. The line is kept whole, so
// that the sysop reads the name of the file that was found, not a cut one.
std::string ReportLine(const std::string& line) {
  std::string dos;
  if (!line.empty() && line.front() == '/' && platform::HostToDos(line, dos)) return dos;
  return line;
}

// A finding is told by the report's line width, as the scanner writes it.
bool IsFinding(const std::string& line) {
  return platform::Cut(line, ReportLineLength).find("  Found") != std::string::npos;
}

}  // namespace

void ReadScanReport(std::string_view reportName) {
  if (config::Config.ScanCommand.Program.Text() != "SCAN.EXE") return;
  platform::DosFile file;
  if (file.Open(reportName, platform::OpenMode::Read) != platform::DosOk) return;
  ReportReader reader(file);
  std::string previous;
  std::string raw;
  while (reader.NextLine(raw)) {
    const std::string line = ReportLine(raw);
    if (IsFinding(line)) {
      // The line before a finding usually names the file it is in.
      WriteLog(previous);
      WriteLog(line);
      AppendLine(ActivityFileName(), line);
      ShowStatus(status::Step::Scan, line);
    }
    previous = line;
  }
  NoteIOResult(file.Close());
}

}  // namespace status
