#pragma once
// The folders of the environment variable PATH as DOS directories.
#include <string>
#include <string_view>
#include <vector>

namespace wildcat {

// PATH is ";"-separated DOS directories on the board's machine and
// ":"-separated host folders here; both forms are taken, in their order. A
// host folder that no drive holds is left out, as are empty entries.
std::vector<std::string> SearchPathDirectories(std::string_view pathVariable);

// The same for the process's PATH.
std::vector<std::string> SearchPathDirectories();

}  // namespace wildcat
