#pragma once
// Finding a plain file of a given name in a host folder, the name matched
// ignoring case (the exact spelling first), as a DOS program finds its
// companion files.
#include <string>
#include <string_view>

namespace platform {

bool FindFileIn(const std::string& hostDir, std::string_view name, std::string& hostPath);

}  // namespace platform
