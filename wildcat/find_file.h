#pragma once
// Finding a file's record in the open file database by its name.
#include <cstdint>
#include <string_view>

namespace isam {
struct FileBlock;
}

namespace wildcat {

// Searches key 1 for the name (string[12], either case), waiting out busy
// nodes. True with the record's reference (the lowest among equal names)
// when found; other failures than "not found" land in LastIsamError.
bool FindFileByName(isam::FileBlock* fb, std::string_view name, int32_t& ref);

}  // namespace wildcat
