#pragma once
// The per-file pipeline: one uploaded file (or one member of an unpacked
// archive) from classification through unpacking, scanning, conversion,
// repacking, time stamp, disposition and the board's database update.
#include <string_view>

namespace app {

// The drivers call it for each top-level file with NestingLevel 0; it calls
// itself for every member of an unpacked archive. Every outcome is shown,
// logged and counted; nothing is returned.
void ProcessFile(std::string_view path);

}  // namespace app
