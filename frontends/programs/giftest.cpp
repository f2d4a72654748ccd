// GIFTEST.EXE: tests GIF pictures ("/T FOO.GIF"): every frame must decode
// without a warning. Exit code 0 sound, 1 damaged, missing or not a GIF.

#include <cstdio>
#include <string>
#include <vector>

#include "frontends/lib/image_arguments.h"
#include "frontends/lib/image_files.h"
#include "frontends/lib/image_magick.h"

namespace {

// Resolves the name ignoring case, copies the picture into a scratch workspace and identifies it
// there, printing one line for each outcome; true only when IdentifyImage accepts it as a GIF.
bool TestOne(const std::string& file) {
  std::string input = toolkit::FindFileIgnoringCase(file);
  if (input.empty()) {
    std::printf("GIFTEST: %s not found\n", file.c_str());
    return false;
  }
  toolkit::ImageWorkspace workspace;
  std::string error;
  // Ok() is tested again in the message, so a failed copy reports its error and a missing
  // workspace reports no scratch folder.
  if (!workspace.Ok() || !workspace.CopyIn(input, "test.gif", error)) {
    std::printf("GIFTEST: %s: %s\n", input.c_str(), workspace.Ok() ? error.c_str() : "no scratch folder");
    return false;
  }
  if (!toolkit::IdentifyImage(workspace.Path("test.gif"), toolkit::ImageFormat::Gif, error)) {
    std::printf("GIFTEST: %s is damaged or not a GIF (%s)\n", input.c_str(), error.c_str());
    return false;
  }
  std::printf("GIFTEST: %s is a sound GIF\n", input.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  toolkit::ImageArguments args = toolkit::SplitImageArguments(std::vector<std::string>(argv + 1, argv + argc));
  // Any switch but T is reported and otherwise ignored.
  for (const std::string& s : args.switches) {
    if (s != "T") std::printf("GIFTEST: switch /%s ignored\n", s.c_str());
  }
  if (args.files.empty()) {
    std::printf("Usage: GIFTEST /T file.GIF\n");
    return 1;
  }
  bool ok = true;
  // Every file is tested even after a failure; one failure makes the exit code 1.
  for (const std::string& file : args.files) {
    if (!TestOne(file)) ok = false;
  }
  return ok ? 0 : 1;
}
