// GIFLITE.EXE: shrinks GIF pictures in place ("-9 -b -t -i FOO.GIF") with
// gifsicle -O3. The picture is replaced only by a smaller one that reads
// back cleanly; otherwise it stays as it was.
// Exit codes as the board reads them: 0 done (shrunk or already as small),
// 1 missing or damaged picture, 2 the result could not be written,
// 4 no gifsicle on this system (the board lets the file pass unshrunk).

#include <cstdio>
#include <string>
#include <vector>

#include "frontends/lib/image_arguments.h"
#include "frontends/lib/image_files.h"
#include "frontends/lib/image_magick.h"
#include "frontends/lib/run_tool.h"

namespace {

constexpr int kDone = 0;
constexpr int kDamaged = 1;
constexpr int kNotWritten = 2;
constexpr int kNoTool = 4;

int ShrinkOne(const std::string& file) {
  std::string input = toolkit::FindFileIgnoringCase(file);
  if (input.empty()) {
    std::printf("GIFLITE: %s not found\n", file.c_str());
    return kDamaged;
  }
  toolkit::ImageWorkspace workspace;
  std::string error;
  if (!workspace.Ok() || !workspace.CopyIn(input, "in.gif", error)) {
    std::printf("GIFLITE: %s: %s\n", input.c_str(), workspace.Ok() ? error.c_str() : "no scratch folder");
    return kNotWritten;
  }
  std::string in = workspace.Path("in.gif");
  std::string out = workspace.Path("out.gif");
  int code = toolkit::RunTool({"gifsicle", "-O3", in, "-o", out});
  // gifsicle ends with 0 and writes nothing for a file without a picture.
  long long before = toolkit::FileSize(in);
  long long after = toolkit::FileSize(out);
  if (code != 0 || after <= 0) {
    std::printf("GIFLITE: %s is damaged or not a GIF (gifsicle: %s)\n", input.c_str(),
                toolkit::ToolResultText(code).c_str());
    return kDamaged;
  }
  if (after >= before) {
    std::printf("GIFLITE: %s is as small as it gets (%lld bytes)\n", input.c_str(), before);
    return kDone;
  }
  if (!toolkit::IdentifyImage(out, toolkit::ImageFormat::Gif, error)) {
    std::printf("GIFLITE: %s left as it was: the shrunk copy does not read back (%s)\n", input.c_str(),
                error.c_str());
    return kDamaged;
  }
  if (!toolkit::InstallFile(out, input, true, error)) {
    std::printf("GIFLITE: %s\n", error.c_str());
    return kNotWritten;
  }
  std::printf("GIFLITE: %s shrunk from %lld to %lld bytes\n", input.c_str(), before, after);
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // -9 -b -t -i: the DOS tool's strongest, in-place settings; gifsicle -O3
  // is the strongest it has, and the picture keeps its own interlacing.
  toolkit::ImageArguments args = toolkit::SplitImageArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (args.files.empty()) {
    std::printf("Usage: GIFLITE [-9 -b -t -i] file.GIF\n");
    return kDamaged;
  }
  if (!toolkit::ToolAvailable("gifsicle")) {
    std::printf("GIFLITE: gifsicle is not installed: pictures left as they are\n");
    return kNoTool;
  }
  int result = kDone;
  for (const std::string& file : args.files) {
    int code = ShrinkOne(file);
    if (code != kDone && (result == kDone || code < result)) result = code;
  }
  return result;
}
