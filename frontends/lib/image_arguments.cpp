/*
 * Sorts an image command line's words, in order, into upper-cased switch texts and file names;
 * empty words are dropped.
 */
#include "frontends/lib/image_arguments.h"

#include "platform/dos_path_text.h"
#include "frontends/lib/image_files.h"

namespace toolkit {

ImageArguments SplitImageArguments(const std::vector<std::string>& args) {
  ImageArguments result;
  for (const std::string& arg : args) {
    if (arg.empty()) continue;
    bool switchLike = arg.size() >= 2 && (arg[0] == '-' || (arg[0] == '/' && arg.find('/', 1) == std::string::npos));
    // A switch-like word naming an existing file in any case stays a file: "-k" is a file when
    // "-K" exists.
    if (switchLike && FindFileIgnoringCase(arg).empty()) {
      result.switches.push_back(platform::names::Upper(arg.substr(1)));
    } else {
      result.files.push_back(arg);
    }
  }
  return result;
}

}  // namespace toolkit
