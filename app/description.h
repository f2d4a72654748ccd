#pragma once
// The upload's one-line description, read from FILE_ID.DIZ or DESC.SDI in
// its work directory.
#include <string>
#include <string_view>

namespace app {

// Top level only, when ReadDescWhen is due. Sets DescriptionRead when a
// description file was read (also when its first line is empty); the
// description is that first line cut to 60 characters, its control
// characters turned into blanks.
void ReadDescription(std::string_view workDir, std::string& description);

}  // namespace app
