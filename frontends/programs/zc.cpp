// ZC.EXE: sets the comment of a ZIP archive from a text file, done with
// zipnote -w.   ZC ARCHIVE COMMENTFILE

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "frontends/lib/exit_codes.h"
#include "frontends/lib/front_end.h"
#include "frontends/lib/host_tree.h"
#include "frontends/lib/run_tool.h"

using namespace toolkit;

namespace {

constexpr const char* kTool = "ZC";
constexpr size_t kMaxComment = 65535;  // the ZIP end record's length field

// zipnote turns every line end into CR LF and drops the last one, so the
// DOS text goes in with bare line ends and one more at its end.
std::string ZipnoteInput(const std::string& comment) {
  std::string out = "@ (zip file comment below this line)\n";
  for (size_t i = 0; i < comment.size(); ++i) {
    if (comment[i] == '\r' && i + 1 < comment.size() && comment[i + 1] == '\n') continue;
    out += comment[i];
  }
  out += '\n';
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (!(args.empty() && IsSwitch(a))) args.push_back(a);
  }
  if (args.size() != 2) {
    Say(kTool, "usage: ZC ARCHIVE COMMENTFILE");
    return kExitUsage;
  }
  if (!IsPlainFile(args[0])) {
    Say(kTool, "archive " + args[0] + " not found");
    return kExitNotFound;
  }
  std::ifstream in(args[1], std::ios::binary);
  if (!in) {
    Say(kTool, "comment file " + args[1] + " not found");
    return kExitNotFound;
  }
  std::string comment((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A DOS text file may end with Ctrl-Z; it is no part of the text.
  if (!comment.empty() && comment.back() == '\x1a') comment.pop_back();
  if (comment.size() > kMaxComment) {
    Say(kTool, "comment longer than " + std::to_string(kMaxComment) + " bytes");
    return kExitUsage;
  }
  std::string input = ZipnoteInput(comment);
  char temp[] = "/tmp/vt-zc-XXXXXX";
  int fd = mkstemp(temp);
  if (fd < 0) {
    Say(kTool, "cannot create a temporary file");
    return kExitToolFailed;
  }
  bool written = write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size());
  close(fd);
  int rc = kToolNotStarted;
  if (written) {
    ToolOptions options;
    options.inputFile = temp;
    rc = RunTool({"zipnote", "-w", FileArg(args[0])}, options);
  }
  unlink(temp);
  if (rc != 0) {
    Say(kTool, "setting the comment failed (" + ToolResultText(rc) + ")");
    return kExitToolFailed;
  }
  Say(kTool, "comment of " + args[0] + " set from " + args[1]);
  return kExitOk;
}
