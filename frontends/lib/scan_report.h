#pragma once
// The scanner's report file. The board reads its lines up to 80 characters
// and takes every line holding "  Found" as one finding, logging the line
// before it too; so each finding is written as the file's full path, then
// "  NAME  Found: SIGNATURE" short enough to keep "  Found" readable.

#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

inline constexpr size_t kReportLineWidth = 80;

// Control characters of a file name become '?', so a name cannot break a
// report line in two or forge a finding of its own (the program's own rule
// for every log line, platform::ControlsReplaced).
std::string ReportSafeText(std::string_view text);

// "  NAME  Found: SIGNATURE"; a long name is shortened at its front ("...")
// so the whole "  NAME  Found: " part stays within kReportLineWidth.
std::string ReportFindingLine(std::string_view shownName, std::string_view signature);

// Writes the lines with CR LF ends, replacing any older report. False with
// a message when the file cannot be written.
bool WriteScanReport(const std::string& path, const std::vector<std::string>& lines,
                     std::string& error);

}  // namespace toolkit
