/*
 * Shared front-end helpers: printing one flushed "TOOL: text" line, and telling DOS switches from
 * file arguments so a command line's leading switch letters are gathered apart from its arguments.
 */
#include "frontends/lib/front_end.h"

#include <cstdio>
#include <sys/stat.h>

#include "platform/dos_path_text.h"
#include "frontends/lib/exit_codes.h"

namespace toolkit {

void Say(std::string_view tool, std::string_view text) {
  std::printf("%.*s: %.*s\n", static_cast<int>(tool.size()), tool.data(), static_cast<int>(text.size()),
              text.data());
  // Flushed at once so the line comes out before whatever a tool run afterwards writes.
  std::fflush(stdout);
}

int NotAvailable(std::string_view tool, std::string_view what) {
  Say(tool, std::string(what) + " is not available on this system");
  return kExitUnavailable;
}

bool IsSwitch(const std::string& arg) {
  if (arg.size() < 2) return false;
  if (arg[0] == '-') return true;
  if (arg[0] != '/') return false;
  if (arg.find('/', 1) != std::string::npos) return false;
  struct stat st;
  // A '/' word is a switch only when lstat finds nothing by that name, so "/T" stays a path when a
  // root entry "T" exists.
  return lstat(arg.c_str(), &st) != 0;
}

std::string SwitchText(const std::string& arg) { return arg.size() < 2 ? std::string{} : platform::names::Upper(arg.substr(1)); }

LeadingSwitches SplitLeadingSwitches(int argc, char** argv) {
  LeadingSwitches line;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Only switches before the first argument count: "-A X -B" gives letters "A" and args {"X",
    // "-B"}.
    if (line.args.empty() && IsSwitch(a)) {
      line.letters += SwitchText(a);
    } else {
      line.args.push_back(a);
    }
  }
  return line;
}

}  // namespace toolkit
