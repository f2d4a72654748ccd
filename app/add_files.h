#pragma once
// Putting the board's description (as DESC.SDI) and the files of the add list
// into the upload, either into its work directory or into the archive itself.
#include <cstdint>
#include <string_view>

namespace app {

// description is the one the board's database holds for the upload. Returns
// the result of closing the add list.
uint16_t AddFilesAndDescription(std::string_view workDir, bool inArchive, std::string_view archiveName,
                                std::string_view description);

}  // namespace app
