#pragma once
// What becomes of a file that failed processing: moved to the relocation
// directory, erased, renamed to ".BAD" or left, as FailedDisposition says;
// recorded in the bad-list and logged.
#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// Disposes of the failed file and sets RunResult to FileFailed (in every
// case, so an upload run reports SCANFILE.BAD). resultPath is where the file
// is afterwards (empty once erased). When the move, erase or rename cannot
// be done the file stays where it is and resultPath is path.
void DisposeFailedFile(std::string_view path, std::string& resultPath);

}  // namespace app
