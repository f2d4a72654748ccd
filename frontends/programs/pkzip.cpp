// PKZIP.EXE: the board's ZIP packer, done with zip.
//   -rp -a -ex ARCHIVE [FILES...]  add files of the current folder ("*.*"
//                                  takes every file, also names without a
//                                  dot; -r searches subfolders, -p keeps
//                                  their paths)
//   -d ARCHIVE MEMBER...           delete members (names matched ignoring case)

#include <string>
#include <vector>

#include "frontends/lib/archive_listing.h"
#include "frontends/lib/archive_update.h"
#include "frontends/lib/exit_codes.h"
#include "frontends/lib/front_end.h"
#include "frontends/lib/host_tree.h"

using namespace toolkit;

namespace {

constexpr const char* kTool = "PKZIP";

int Usage() {
  Say(kTool, "usage: PKZIP [-r] [-p] [-a] [-ex] ARCHIVE [FILES...]  or  PKZIP -d ARCHIVE MEMBER...");
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  bool recurse = false, paths = false, remove = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (args.empty() && IsSwitch(a)) {
      std::string s = SwitchText(a);
      if (s.rfind("E", 0) == 0) continue;  // compression level: zip always packs its best
      for (char c : s) {
        if (c == 'R') recurse = true;
        if (c == 'P') paths = true;
        if (c == 'D') remove = true;
      }
    } else {
      args.push_back(a);
    }
  }
  if (args.empty()) return Usage();
  if (remove) {
    if (args.size() < 2) return Usage();
    std::vector<std::string> specs(args.begin() + 1, args.end());
    return DeleteFromArchive(kTool, args[0], specs, [](const std::string& archive, const std::vector<std::string>& names) {
      std::vector<std::string> cmd{"zip", "-q", "-nw", "-d", FileArg(archive), "--"};
      cmd.insert(cmd.end(), names.begin(), names.end());
      return cmd;
    }, ListZipArchive);
  }
  AddJob job;
  job.tool = kTool;
  job.archive = args[0];
  job.specs.assign(args.begin() + 1, args.end());
  if (job.specs.empty()) job.specs.push_back("*.*");
  job.recurse = recurse;
  job.keepPaths = paths;
  job.list = ListZipArchive;
  job.command = [paths](const std::string& archive, const std::vector<std::string>& names) {
    // zip writes the archive under a temporary name first, by default
    // beside it; a zip ended half-way would leave that file in the
    // board's upload folder. In the folder being packed (a work directory,
    // which is removed in any case) it is never left behind.
    std::vector<std::string> cmd{"zip", "-q", "-9", "-nw", "-b", "."};
    if (!paths) cmd.push_back("-j");
    cmd.push_back(FileArg(archive));
    cmd.push_back("--");
    cmd.insert(cmd.end(), names.begin(), names.end());
    return cmd;
  };
  return AddToArchive(job);
}
