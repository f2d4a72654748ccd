// PAK.EXE: the board's PAK and SDN archiver. Extracting is done with unar;
// no tool on this system writes these formats.
//   e ARCHIVE DEST\   (also x) extract
//   a, d              not available

#include <string>
#include <vector>

#include "platform/dos_path_text.h"
#include "frontends/lib/exit_codes.h"
#include "frontends/lib/front_end.h"
#include "frontends/lib/safe_extract.h"

using namespace toolkit;

int main(int argc, char** argv) {
  constexpr const char* kTool = "PAK";
  std::string command;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (args.empty() && IsSwitch(a)) continue;
    if (command.empty()) {
      command = platform::names::Upper(a);
    } else {
      args.push_back(a);
    }
  }
  if (command == "A" || command == "U" || command == "M") return NotAvailable(kTool, "creating PAK archives");
  if (command == "D") return NotAvailable(kTool, "deleting from PAK archives");
  if ((command != "E" && command != "X") || args.empty() || args.size() > 2) {
    Say(kTool, "usage: PAK e ARCHIVE [DEST\\]");
    return kExitUsage;
  }
  return ExtractWithUnar(kTool, args[0], args.size() > 1 ? args[1] : ".");
}
