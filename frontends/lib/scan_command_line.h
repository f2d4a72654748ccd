#pragma once
// The command line of the virus scanner front-end, in the DOS scanner's
// terms: "TARGET /NOMEM /NOPAUSE /SUB /REPORT FILE".

#include <string>
#include <vector>

namespace toolkit {

struct ScanRequest {
  std::vector<std::string> targets;           // files, folders or folder + DOS mask
  bool subFolders = false;                    // /SUB
  std::string reportPath;                     // /REPORT FILE; empty: no report
  std::vector<std::string> ignoredSwitches;   // accepted, no meaning here
};

// Splits the arguments into targets and switches (case-insensitive, "/" or
// "-"). False with a message when the line cannot be used: no target, or
// /REPORT without a file name.
bool ParseScanCommandLine(const std::vector<std::string>& args, ScanRequest& request,
                          std::string& error);

}  // namespace toolkit
