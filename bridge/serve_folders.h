#pragma once
// The folders the host service watches: those named on its command line
// (DOS paths or host paths on the drive map), or, when none are named, the
// board folders found under the drive map (a folder holding MakeWild.Dat at
// a drive's root or one level below it) with their node work folders
// (WCWORK\NODEn), since the board runs the starter in one of them.
#include <string>
#include <vector>

namespace bridge {

// The DOS paths of the folders, each once; a fault text ("" when none)
// for a named folder that is no folder on the map.
std::string FoldersToServe(const std::vector<std::string>& named, std::vector<std::string>& folders);

}  // namespace bridge
