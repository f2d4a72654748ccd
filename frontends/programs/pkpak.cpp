// PKPAK.EXE: the board's ARC packer, done with arc.
//   -a ARCHIVE [FILES...]   add files of the current folder ("*.*" takes
//                           every file; ARC archives hold no folders)
//   -d ARCHIVE MEMBER...    delete members (names matched ignoring case)

#include <string>
#include <vector>

#include "frontends/lib/archive_update.h"
#include "frontends/lib/exit_codes.h"
#include "frontends/lib/front_end.h"
#include "frontends/lib/host_tree.h"
#include "frontends/lib/short_path.h"

using namespace toolkit;

namespace {

constexpr const char* kTool = "PKPAK";

int Usage() {
  Say(kTool, "usage: PKPAK -a ARCHIVE [FILES...]  or  PKPAK -d ARCHIVE MEMBER...");
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  auto [letters, args] = SplitLeadingSwitches(argc, argv);
  if (args.empty()) return Usage();
  if (letters == "D") {
    if (args.size() < 2) return Usage();
    std::vector<std::string> specs(args.begin() + 1, args.end());
    ShortPath shortName(args[0]);
    return DeleteFromArchive(kTool, args[0], specs, [&shortName](const std::string&, const std::vector<std::string>& names) {
      std::vector<std::string> cmd{"arc", "dw", shortName.Path()};
      for (const std::string& n : names) cmd.push_back(FileArg(n));
      return cmd;
    });
  }
  if (letters != "A" && letters != "U" && letters != "M" && !letters.empty()) return Usage();
  AddJob job;
  job.tool = kTool;
  job.archive = args[0];
  job.specs.assign(args.begin() + 1, args.end());
  if (job.specs.empty()) job.specs.push_back("*.*");
  job.recurse = false;
  job.keepPaths = false;
  ShortPath shortName(args[0]);
  job.command = [&shortName](const std::string&, const std::vector<std::string>& names) {
    std::vector<std::string> cmd{"arc", "aw", shortName.Path()};
    for (const std::string& n : names) cmd.push_back(FileArg(n));
    return cmd;
  };
  return AddToArchive(job);
}
