/*
 * The GIF/JPEG converting front-ends: ReadSettings turns the switches into a keep flag and a
 * quality, then ConvertOne handles each file. It finds the input ignoring case, refuses an
 * existing target, copies the input into a scratch ImageWorkspace under a fixed name, converts
 * there, installs the result beside the input and then erases the input unless -k was given.
 */
#include "frontends/lib/image_convert.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "frontends/lib/image_arguments.h"
#include "frontends/lib/image_files.h"

namespace toolkit {
namespace {

struct ConversionSettings {
  bool keep = false;
  int quality = 0;  // 0: the tool's default
};

bool ReadSettings(const std::string& toolName, const std::vector<std::string>& switches,
                  ConversionSettings& settings) {
  for (const std::string& s : switches) {
    if (s == "K") {
      settings.keep = true;
    } else if (s == "A") {
      // Automatic mode of the DOS tool: this one never asks anyway.
    } else if (s.size() > 1 && s[0] == 'Q') {
      char* end = nullptr;
      long q = std::strtol(s.c_str() + 1, &end, 10);
      // The rest must be all digits within 1..100: "Q55" gives 55, while "Q5X" or "Q0" stop the
      // run before any file is touched.
      if (*end != '\0' || q < 1 || q > 100) {
        std::printf("%s: bad quality -%s (1..100)\n", toolName.c_str(), s.c_str());
        return false;
      }
      settings.quality = static_cast<int>(q);
    } else {
      // Unknown switches are reported and skipped, not fatal.
      std::printf("%s: switch -%s ignored\n", toolName.c_str(), s.c_str());
    }
  }
  return true;
}

bool ConvertOne(const std::string& toolName, const std::string& file, ImageFormat from, ImageFormat to,
                const ConversionSettings& settings) {
  std::string input = FindFileIgnoringCase(file);
  if (input.empty()) {
    std::printf("%s: %s not found\n", toolName.c_str(), file.c_str());
    return false;
  }
  std::string target = ConvertedName(input, ImageExtension(to));
  // Ignoring case, an existing "FOO.JPG" blocks the target "foo.jpg" of "foo.gif".
  if (FileExistsIgnoringCase(target)) {
    std::printf("%s: %s already exists\n", toolName.c_str(), target.c_str());
    return false;
  }
  std::printf("%s: converting %s to %s\n", toolName.c_str(), input.c_str(), target.c_str());
  ImageWorkspace workspace;
  std::string error;
  if (!workspace.Ok()) {
    std::printf("%s: no room for a scratch folder\n", toolName.c_str());
    return false;
  }
  // The tool sees only these fixed workspace names, never the upload's own file name.
  std::string in = workspace.Path(std::string("in.") + ImageCoder(from));
  std::string out = workspace.Path(std::string("out.") + ImageCoder(to));
  std::vector<std::string> options;
  // The quality option is passed only for JPEG output; for GIF it is left out.
  if (settings.quality > 0 && to == ImageFormat::Jpeg) {
    options = {"-quality", std::to_string(settings.quality)};
  }
  if (!workspace.CopyIn(input, std::string("in.") + ImageCoder(from), error) ||
      !ConvertImage(in, from, out, to, options, error)) {
    std::printf("%s: %s: %s\n", toolName.c_str(), input.c_str(), error.c_str());
    return false;
  }
  // An empty or missing output counts as failure even when convert ended with 0.
  if (FileSize(out) <= 0) {
    std::printf("%s: %s: no picture came out\n", toolName.c_str(), input.c_str());
    return false;
  }
  // With replace false a target that appeared since the earlier check is not overwritten.
  if (!InstallFile(out, target, false, error)) {
    std::printf("%s: %s\n", toolName.c_str(), error.c_str());
    return false;
  }
  // The input is erased only once the target is in place; a failed erase still counts the file as
  // converted.
  if (!settings.keep && unlink(input.c_str()) != 0) {
    std::printf("%s: %s converted but could not be erased\n", toolName.c_str(), input.c_str());
  }
  std::printf("%s: %s written\n", toolName.c_str(), target.c_str());
  return true;
}

}  // namespace

int RunImageConversion(const std::string& toolName, const std::vector<std::string>& args,
                       ImageFormat from, ImageFormat to) {
  ImageArguments parsed = SplitImageArguments(args);
  ConversionSettings settings;
  if (!ReadSettings(toolName, parsed.switches, settings)) return 1;
  if (parsed.files.empty()) {
    std::printf("Usage: %s [-a] [-k] [-qNN] file.%s\n", toolName.c_str(), ImageExtension(from));
    return 1;
  }
  bool ok = true;
  for (const std::string& file : parsed.files) {
    // Every file is tried even after a failure; the result says whether any failed.
    if (!ConvertOne(toolName, file, from, to, settings)) ok = false;
  }
  return ok ? 0 : 1;
}

}  // namespace toolkit
