#pragma once
// A DOS path taken apart: its drive letter and its components below the
// drive's root, with "." and ".." already applied.
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dospath {

// The current directory as drive letter and components (letter 0 when no
// drive is mapped).
void CurrentParts(char& letter, std::vector<std::string>& comps);
// DosInvalidDrive for an unmapped letter.
uint16_t Parse(std::string_view dos, char& letter, std::vector<std::string>& comps);
// The host path: existing components matched, the rest as spelled. When
// `found` is given, it holds the lstat of the whole path if that path
// exists as spelled (its answer costs no second look), else its st_nlink is 0.
std::string Resolve(char letter, const std::vector<std::string>& comps, struct stat* found = nullptr);

// The DOS form of a host path whose folders hold no links any more
// (`resolved`), or failing that of the path as given (`abs`); false when
// neither lies on a drive.
bool ResolvedHostToDos(const std::string& resolved, const std::string& abs, std::string& dos);
// The DOS form of the current directory; false when it lies on no drive.
bool CurrentDirectoryToDos(std::string& dos);

// DosToHost, with the lstat of the host path when Resolve had it.
uint16_t ToHost(std::string_view dos, std::string& hostPath, struct stat* found);

}  // namespace platform::dospath
