// ARJ.EXE: the board's ARJ archiver, done with arj.
//   x -y ARCHIVE DEST\        extract keeping the folders
//   e ARCHIVE DEST\           extract every file into DEST itself
//   a -r -jm [-zFILE] ARCHIVE FILES...   add files of the current folder
//                             ("*.*" takes every file; -r searches subfolders)
//   d ARCHIVE MEMBER...       delete members (names matched ignoring case)
//   c [-z] ARCHIVE -zFILE     set the archive comment from a file

#include <string>
#include <vector>

#include "frontends/lib/archive_update.h"
#include "platform/dos_path_text.h"
#include "frontends/lib/exit_codes.h"
#include "frontends/lib/front_end.h"
#include "frontends/lib/host_tree.h"
#include "frontends/lib/run_tool.h"
#include "frontends/lib/safe_extract.h"

using namespace toolkit;

namespace {

constexpr const char* kTool = "ARJ";

int Usage() {
  Say(kTool, "usage: ARJ x|e ARCHIVE DEST\\ | a [-r] ARCHIVE FILES... | d ARCHIVE MEMBER... | c ARCHIVE -zFILE");
  return kExitUsage;
}

int Comment(const std::string& archive, const std::string& commentFile) {
  if (!IsPlainFile(archive)) {
    Say(kTool, "archive " + archive + " not found");
    return kExitNotFound;
  }
  if (commentFile.empty() || !IsPlainFile(commentFile)) {
    Say(kTool, "comment file " + (commentFile.empty() ? std::string("(none)") : commentFile) + " not found");
    return kExitNotFound;
  }
  int rc = RunTool({"arj", "c", "-y", FileArg(archive), "-z" + commentFile});
  if (rc != 0) {
    Say(kTool, "setting the comment failed (" + ToolResultText(rc) + ")");
    return kExitToolFailed;
  }
  Say(kTool, "comment of " + archive + " set from " + commentFile);
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command;
  bool recurse = false, excludePaths = false;
  std::string commentFile;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.size() >= 2 && a[0] == '-') {
      std::string s = SwitchText(a);
      if (s[0] == 'Z') {
        if (a.size() > 2) commentFile = a.substr(2);  // -zFILE; a bare -z asks nothing here
      } else if (s == "R") {
        recurse = true;
      } else if (s == "E") {
        excludePaths = true;
      }
      continue;  // -y, -jm and the like change nothing here
    }
    if (command.empty()) {
      command = platform::names::Upper(a);
    } else {
      args.push_back(a);
    }
  }
  if (command == "X" || command == "E") {
    if (args.empty() || args.size() > 2) return Usage();
    ExtractJob job;
    job.tool = kTool;
    job.archive = args[0];
    job.destination = args.size() > 1 ? args[1] : ".";
    job.keepPaths = command == "X";
    job.command = [](const std::string& archive, const std::string& folder) {
      return std::vector<std::string>{"arj", "x", "-y", "-i", archive, folder + "/"};
    };
    Say(kTool, "extracting " + job.archive + (job.keepPaths ? " with folders" : ""));
    return SafeExtract(job);
  }
  if (command == "A") {
    if (args.empty()) return Usage();
    AddJob job;
    job.tool = kTool;
    job.archive = args[0];
    job.specs.assign(args.begin() + 1, args.end());
    if (job.specs.empty()) job.specs.push_back("*.*");
    job.recurse = recurse;
    job.keepPaths = !excludePaths;
    job.command = [commentFile, excludePaths](const std::string& archive, const std::vector<std::string>& names) {
      std::vector<std::string> cmd{"arj", "a", "-y", "-jm", "-i"};
      if (excludePaths) cmd.push_back("-e");
      if (!commentFile.empty()) cmd.push_back("-z" + commentFile);
      cmd.push_back(FileArg(archive));
      cmd.push_back("--");
      cmd.insert(cmd.end(), names.begin(), names.end());
      return cmd;
    };
    return AddToArchive(job);
  }
  if (command == "D") {
    if (args.size() < 2) return Usage();
    std::vector<std::string> specs(args.begin() + 1, args.end());
    return DeleteFromArchive(kTool, args[0], specs, [](const std::string& archive, const std::vector<std::string>& names) {
      std::vector<std::string> cmd{"arj", "d", "-y", "-i", FileArg(archive), "--"};
      cmd.insert(cmd.end(), names.begin(), names.end());
      return cmd;
    });
  }
  if (command == "C") {
    if (args.size() != 1) return Usage();
    return Comment(args[0], commentFile);
  }
  return Usage();
}
