// LHA.EXE: the board's LZH archiver, done with lhasa (extracting) and
// jlha (adding, deleting).
//   e /x1m1 ARCHIVE DEST\     extract keeping the folders (/x1: paths)
//   e ARCHIVE DEST\           extract every file into DEST itself
//   x ARCHIVE DEST\           extract keeping the folders
//   a /r2x1 ARCHIVE FILES...  add files of the current folder ("*.*" takes
//                             every file; /r searches subfolders)
//   d ARCHIVE MEMBER...       delete members (names matched ignoring case)

#include <string>
#include <vector>

#include "frontends/lib/archive_update.h"
#include "platform/dos_path_text.h"
#include "frontends/lib/exit_codes.h"
#include "frontends/lib/front_end.h"
#include "frontends/lib/host_tree.h"
#include "frontends/lib/safe_extract.h"

using namespace toolkit;

namespace {

constexpr const char* kTool = "LHA";

int Usage() {
  Say(kTool, "usage: LHA e|x [/x1] ARCHIVE DEST\\ | a [/r2x1] ARCHIVE FILES... | d ARCHIVE MEMBER...");
  return kExitUsage;
}

// The level of an LHA option letter in a switch group like "X1M1": -1 when
// absent, 1 when given without digits.
int Level(const std::string& group, char letter) {
  int level = -1;
  for (size_t i = 0; i < group.size(); ++i) {
    if (group[i] != letter) continue;
    level = 1;
    if (i + 1 < group.size() && group[i + 1] >= '0' && group[i + 1] <= '9') level = group[i + 1] - '0';
  }
  return level;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command;
  std::string options;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (args.empty() && IsSwitch(a)) {
      options += SwitchText(a);
    } else if (command.empty()) {
      command = platform::names::Upper(a);
    } else {
      args.push_back(a);
    }
  }
  int extended = Level(options, 'X');
  int recursion = Level(options, 'R');
  if (command == "E" || command == "X") {
    if (args.empty() || args.size() > 2) return Usage();
    ExtractJob job;
    job.tool = kTool;
    job.archive = args[0];
    job.destination = args.size() > 1 ? args[1] : ".";
    job.keepPaths = command == "X" || extended > 0;
    job.command = [](const std::string& archive, const std::string& folder) {
      return std::vector<std::string>{"lhasa", "xqfw=" + folder, archive};
    };
    Say(kTool, "extracting " + job.archive + (job.keepPaths ? " with folders" : ""));
    return SafeExtract(job);
  }
  if (command == "A" || command == "U" || command == "M") {
    if (args.empty()) return Usage();
    AddJob job;
    job.tool = kTool;
    job.archive = args[0];
    job.specs.assign(args.begin() + 1, args.end());
    if (job.specs.empty()) job.specs.push_back("*.*");
    job.recurse = recursion > 0;
    job.keepPaths = true;  // the names are handed over relative to this folder
    job.command = [](const std::string& archive, const std::vector<std::string>& names) {
      std::vector<std::string> cmd{"jlha", "aq", FileArg(archive)};
      for (const std::string& n : names) cmd.push_back(FileArg(n));
      return cmd;
    };
    return AddToArchive(job);
  }
  if (command == "D") {
    if (args.size() < 2) return Usage();
    std::vector<std::string> specs(args.begin() + 1, args.end());
    return DeleteFromArchive(kTool, args[0], specs, [](const std::string& archive, const std::vector<std::string>& names) {
      std::vector<std::string> cmd{"jlha", "dq", FileArg(archive)};
      for (const std::string& n : names) cmd.push_back(FileArg(n));
      return cmd;
    });
  }
  return Usage();
}
