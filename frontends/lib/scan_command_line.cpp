#include "frontends/lib/scan_command_line.h"

#include <sys/stat.h>

#include "platform/dos_path_text.h"

namespace toolkit {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// "/SUB" is a switch, "/srv/up/*.*" a host path: a "/" word counts as a
// switch only while it holds no second "/" and names nothing on disk.
bool IsSwitch(const std::string& arg) {
  if (arg.size() < 2) return false;
  if (arg[0] == '-') return !Exists(arg);
  if (arg[0] != '/') return false;
  return arg.find('/', 1) == std::string::npos && !Exists(arg);
}

}  // namespace

bool ParseScanCommandLine(const std::vector<std::string>& args, ScanRequest& request,
                          std::string& error) {
  request = ScanRequest{};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.empty()) continue;
    if (!IsSwitch(arg)) {
      request.targets.push_back(arg);
      continue;
    }
    std::string name = platform::names::Upper(arg.substr(1));
    if (name == "SUB") {
      request.subFolders = true;
    } else if (name == "REPORT") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = "/REPORT needs a file name";
        return false;
      }
      request.reportPath = args[++i];
    } else if (name.rfind("REPORT=", 0) == 0 || name.rfind("REPORT:", 0) == 0) {
      request.reportPath = arg.substr(8);
      if (request.reportPath.empty()) {
        error = "/REPORT needs a file name";
        return false;
      }
    } else {
      // /NOMEM, /NOPAUSE and the DOS scanner's other switches change nothing here.
      request.ignoredSwitches.push_back(arg);
    }
  }
  if (request.targets.empty()) {
    error = "no file or folder to scan";
    return false;
  }
  return true;
}

}  // namespace toolkit
