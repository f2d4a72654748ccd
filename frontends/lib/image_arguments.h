#pragma once
// The command lines of the image front-ends: DOS switches ("-k", "-q55",
// "/T", any case) and the names of the files to work on.

#include <string>
#include <vector>

namespace toolkit {

struct ImageArguments {
  std::vector<std::string> switches;  // without the leading '-' or '/', upper case
  std::vector<std::string> files;
};

// A word beginning with '-' or '/' is a switch unless a file of that name
// exists ('/' words with a second '/' are host paths).
ImageArguments SplitImageArguments(const std::vector<std::string>& args);

}  // namespace toolkit
