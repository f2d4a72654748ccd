#pragma once
// Removing unwanted members (adverts and the like) named in the delete list,
// from the work directory or from the archive itself.
#include <cstdint>
#include <string_view>

namespace app {

// Every line of the list names a member relative to workDir; members that
// exist in workDir are erased there, or with inArchive deleted from
// archiveName by its archiver. Returns the result of closing the list.
uint16_t ApplyDeleteList(std::string_view workDir, std::string_view listName, bool inArchive,
                         std::string_view archiveName);

// Runs the delete command of the archive's format on one member (top level
// only; DWC has none).
void DeleteFromArchive(std::string_view archiveName, std::string_view member);

}  // namespace app
