// PKUNZIP.EXE: the board's ZIP extractor and member remover, done with
// unzip and zip.
//   -do ARCHIVE [DEST]       extract keeping the folders
//   -o  ARCHIVE [DEST]       extract every file into DEST itself
//   -d  ARCHIVE MEMBER...    delete members (names matched ignoring case)

#include <string>
#include <vector>

#include "frontends/lib/archive_listing.h"
#include "frontends/lib/archive_update.h"
#include "frontends/lib/exit_codes.h"
#include "frontends/lib/front_end.h"
#include "frontends/lib/host_tree.h"
#include "frontends/lib/safe_extract.h"

using namespace toolkit;

namespace {

constexpr const char* kTool = "PKUNZIP";

int Usage() {
  Say(kTool, "usage: PKUNZIP -do|-o ARCHIVE [DEST\\]  or  PKUNZIP -d ARCHIVE MEMBER...");
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  auto [letters, args] = SplitLeadingSwitches(argc, argv);
  if (args.empty()) return Usage();
  // A lone -d removes members; with other letters (-do) it restores folders.
  if (letters == "D") {
    if (args.size() < 2) return Usage();
    std::vector<std::string> specs(args.begin() + 1, args.end());
    return DeleteFromArchive(kTool, args[0], specs, [](const std::string& archive, const std::vector<std::string>& names) {
      std::vector<std::string> cmd{"zip", "-q", "-nw", "-d", FileArg(archive), "--"};
      cmd.insert(cmd.end(), names.begin(), names.end());
      return cmd;
    }, ListZipArchive);
  }
  if (args.size() > 2) return Usage();
  ExtractJob job;
  job.tool = kTool;
  job.archive = args[0];
  job.destination = args.size() > 1 ? args[1] : ".";
  job.keepPaths = letters.find('D') != std::string::npos;
  job.list = ListZipArchive;
  job.command = [](const std::string& archive, const std::string& folder) {
    return std::vector<std::string>{"unzip", "-o", "-q", archive, "-d", folder};
  };
  Say(kTool, "extracting " + job.archive + (job.keepPaths ? " with folders" : ""));
  return SafeExtract(job);
}
