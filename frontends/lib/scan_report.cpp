/*
 * Builds and writes the scanner's report file. All text passes through ReportSafeText, and a
 * finding line fits its file name into the width left beside the signature. WriteScanReport ends
 * every line with CR LF.
 */
#include "frontends/lib/scan_report.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/cp437.h"

namespace toolkit {

std::string ReportSafeText(std::string_view text) { return platform::ControlsReplaced(text); }

std::string ReportFindingLine(std::string_view shownName, std::string_view signature) {
  constexpr std::string_view kLead = "  ";
  constexpr std::string_view kFound = "  Found: ";
  // An empty name or signature still yields a line holding "  Found".
  std::string name = ReportSafeText(shownName.empty() ? std::string_view("(file not named)") : shownName);
  std::string sig = ReportSafeText(signature.empty() ? std::string_view("virus") : signature);
  // Here room is 80 - 2 - 9 = 69. A 10-character signature leaves 59 for the name; a 50-character
  // one is held to 34, leaving 35.
  const size_t room = kReportLineWidth - kLead.size() - kFound.size();
  // The signature name gets what it needs up to half of the line; the file
  // name the rest, at least 20 characters.
  size_t nameRoom = room - std::min(sig.size(), room / 2);
  if (nameRoom < 20) nameRoom = 20;
  // For example, a 100-character name with 59 of room becomes "..." plus its last 56 characters.
  if (name.size() > nameRoom) name = "..." + name.substr(name.size() - (nameRoom - 3));
  std::string line = std::string(kLead) + name + std::string(kFound) + sig;
  return line;
}

bool WriteScanReport(const std::string& path, const std::vector<std::string>& lines,
                     std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    error = "cannot write report " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = true;
  for (const std::string& line : lines) {
    if (std::fputs(line.c_str(), f) < 0 || std::fputs("\r\n", f) < 0) ok = false;
  }
  if (std::fclose(f) != 0) ok = false;
  // Any failed write or close makes the result false, and the message uses the errno left by the
  // last failure.
  if (!ok) error = "cannot write report " + path + ": " + std::strerror(errno);
  return ok;
}

}  // namespace toolkit
