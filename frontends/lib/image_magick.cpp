/*
 * Names the two image formats for ImageMagick and the board, locates its programs, and runs
 * identify or convert through RunTool, turning a non-zero result into a message.
 */
#include "frontends/lib/image_magick.h"

#include <unistd.h>

#include "frontends/lib/run_tool.h"

namespace toolkit {

const char* ImageCoder(ImageFormat format) { return format == ImageFormat::Gif ? "gif" : "jpeg"; }

const char* ImageExtension(ImageFormat format) { return format == ImageFormat::Gif ? "GIF" : "JPG"; }

std::string MagickProgram(const std::string& name) {
  std::string system = "/usr/bin/" + name;
  // The /usr/bin program is preferred over one of the same name found earlier in PATH.
  if (access(system.c_str(), X_OK) == 0) return system;
  return name;
}

bool IdentifyImage(const std::string& path, ImageFormat format, std::string& message) {
  std::string output;
  ToolOptions options;
  options.output = &output;
  // identify's output is gathered into a local string that is not read further; only the exit code
  // decides.
  int code = RunTool({MagickProgram("identify"), "-regard-warnings", std::string(ImageCoder(format)) + ":" + path},
                     options);
  if (code == 0) return true;
  message = "identify: " + ToolResultText(code);
  return false;
}

bool ConvertImage(const std::string& in, ImageFormat from, const std::string& out, ImageFormat to,
                  const std::vector<std::string>& options, std::string& message) {
  // "[0]" after the input selects its first frame only, as in "gif:/w/in.gif[0]".
  std::vector<std::string> argv{MagickProgram("convert"), std::string(ImageCoder(from)) + ":" + in + "[0]"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(std::string(ImageCoder(to)) + ":" + out);
  int code = RunTool(argv);
  if (code == 0) return true;
  message = "convert: " + ToolResultText(code);
  return false;
}

}  // namespace toolkit
