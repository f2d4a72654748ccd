/*
 * Writes the run's opening header and closing totals to the log. Both do nothing unless the log is
 * open, and the totals read the shared counters and the run stopwatch.
 */
#include "status/log_blocks.h"

#include <string>

#include "config/utility_startup.h"
#include "state/run_state.h"
#include "state/start_state.h"
#include "status/date_texts.h"
#include "status/log_file.h"
#include "status/statistics.h"
#include "status/version.h"

namespace status {

namespace {

// Right-aligned in a field; a value that needs more room is written in full.
std::string RightAligned(int64_t value, size_t width) {
  std::string text = std::to_string(value);
  // Pads on the left only: 42 in width 3 becomes " 42", while 1234 stays four characters and
  // pushes the rest of the line right.
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

void WriteLogHeader() {
  if (!state::HasState(state::LogOpen)) return;
  WriteLog(std::string(73, '^'));
  WriteLog(std::string(ProductName) + " " + std::string(VersionText) + " " + DateTimeText());
}

void WriteTotals() {
  if (!state::HasState(state::LogOpen)) return;
  WriteLog("-Total- -------------Bytes------------- ------------Time----------");
  WriteLog(" Files  Processed     After Compression  External  Veltrane  Total");
  std::string line = "  " + RightAligned(FilesProcessed, 3) + "     " + RightAligned(BytesBefore, 7) + "    " +
                     ChangeText() + "    " + MinSecText(ExternalSeconds) + "      ";
  // The program's own time is the stopwatch's elapsed seconds minus the seconds spent in external
  // programs.
  line += MinSecText(state::RunStopwatch.ElapsedSeconds() - ExternalSeconds) + "     ";
  line += MinSecText(state::RunStopwatch.ElapsedSeconds());
  WriteLog(line);
  WriteLog(std::string(73, '_'));
}

}  // namespace status
