#pragma once
// Packing files into an archive of a given format with its configured packer.
#include <string>
#include <string_view>

#include "config/methods.h"

namespace app {

// newPath := BaseName(path) + the method's extension. filesMask is the file
// or mask to pack, with its directory, which is made current for the packer
// so the archive holds paths relative to it. On failure: failed set,
// compressedOk clear, newPath := path, RunResult 4 unless already set.
void CompressArchive(std::string_view path, std::string& newPath, config::MethodIndex method,
                     std::string_view filesMask, bool& failed, bool& compressedOk);

}  // namespace app
