/*
 * Start-up checks shared by the command-line tools: a scan of the arguments for a help flag, and
 * the drive map refusal.
 */
#include "platform/tool_start.h"

#include <cstdio>
#include <string>

#include "platform/dos_fs.h"

namespace platform {

bool HelpAsked(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

bool RefuseFaultyDriveMap(std::string_view tool) {
  const std::string fault = DriveMapFault();
  if (fault.empty()) return false;
  // A string_view need not end in a zero byte, so its length is passed with %.*s.
  std::fprintf(stderr, "%.*s: %s; nothing is done.\n", static_cast<int>(tool.size()), tool.data(), fault.c_str());
  return true;
}

}  // namespace platform
