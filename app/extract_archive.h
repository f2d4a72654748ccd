#pragma once
// Unpacking an upload or a member archive into its own work directory with
// the archiver the configuration names for its format.
#include <string>
#include <string_view>

namespace app {

// Makes workDir and runs the archiver into it. failed is cleared on entry and
// set when the archiver is missing or ends with a non-zero exit code, and
// when the upload's unpacking budget is passed (upload_budget.h).
void ExtractArchive(std::string_view path, std::string& workDir, bool& failed);

}  // namespace app
