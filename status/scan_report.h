#pragma once
// The virus scanner's report: every finding reaches the log, the node's
// activity file and the status window.
#include <string_view>

namespace status {

// Reads the report SCAN.EXE was told to write; any other scanner's report is
// left alone. A missing or unreadable report reports nothing.
void ReadScanReport(std::string_view reportName);

}  // namespace status
