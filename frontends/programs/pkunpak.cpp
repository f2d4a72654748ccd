// PKUNPAK.EXE: the board's ARC extractor, done with arc.
//   ARCHIVE [DEST\]   extract (ARC archives hold no folders)

#include <string>
#include <vector>

#include "frontends/lib/exit_codes.h"
#include "frontends/lib/front_end.h"
#include "frontends/lib/safe_extract.h"
#include "frontends/lib/short_path.h"

using namespace toolkit;

int main(int argc, char** argv) {
  constexpr const char* kTool = "PKUNPAK";
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (!(args.empty() && IsSwitch(a))) args.push_back(a);
  }
  if (args.empty() || args.size() > 2) {
    Say(kTool, "usage: PKUNPAK ARCHIVE [DEST\\]");
    return kExitUsage;
  }
  ExtractJob job;
  job.tool = kTool;
  job.archive = args[0];
  job.destination = args.size() > 1 ? args[1] : ".";
  job.keepPaths = false;
  // arc unpacks into its current directory only: the private folder.
  ShortPath shortName(job.archive);
  job.command = [&shortName](const std::string&, const std::string&) {
    return std::vector<std::string>{"arc", "xo", shortName.Path()};
  };
  Say(kTool, "extracting " + job.archive);
  return SafeExtract(job);
}
