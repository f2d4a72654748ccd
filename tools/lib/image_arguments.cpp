/*
 * Splits arguments into switches and files. An argument counts as a switch when it starts with
 * '-', or is '/' with no later '/', and no file of that name exists ignoring case.
 */
#include "tools/lib/image_arguments.h"

#include <cctype>

#include "tools/lib/image_files.h"

namespace toolkit {

ImageArguments SplitImageArguments(const std::vector<std::string>& args) {
  ImageArguments result;
  for (const std::string& arg : args) {
    if (arg.empty()) continue;
    bool switchLike = arg.size() >= 2 && (arg[0] == '-' || (arg[0] == '/' && arg.find('/', 1) == std::string::npos));
    // A switch loses its first character and is upper-cased: "/x" and "-X" both give "X".
    if (switchLike && FindFileIgnoringCase(arg).empty()) {
      std::string name = arg.substr(1);
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      result.switches.push_back(name);
    } else {
      result.files.push_back(arg);
    }
  }
  return result;
}

}  // namespace toolkit
