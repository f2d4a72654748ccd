// ZOO.EXE: the board's ZOO archiver. Extracting is done with unar into the
// current folder; no tool on this system writes ZOO archives.
//   e ARCHIVE [DEST\]   (also x) extract
//   a, D                not available

#include <string>
#include <vector>

#include "platform/dos_path_text.h"
#include "frontends/lib/exit_codes.h"
#include "frontends/lib/front_end.h"
#include "frontends/lib/safe_extract.h"

using namespace toolkit;

int main(int argc, char** argv) {
  constexpr const char* kTool = "ZOO";
  std::string command;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (command.empty()) {
      command = platform::names::Upper(a[0] == '-' ? a.substr(1) : a);  // "e", "-extract" style first word
    } else {
      args.push_back(a);
    }
  }
  if (!command.empty() && (command[0] == 'A' || command[0] == 'U')) return NotAvailable(kTool, "creating ZOO archives");
  if (!command.empty() && command[0] == 'D') return NotAvailable(kTool, "deleting from ZOO archives");
  if (command.empty() || (command[0] != 'E' && command[0] != 'X') || args.empty() || args.size() > 2) {
    Say(kTool, "usage: ZOO e ARCHIVE [DEST\\]");
    return kExitUsage;
  }
  return ExtractWithUnar(kTool, args[0], args.size() > 1 ? args[1] : ".");
}
