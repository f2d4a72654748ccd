#pragma once
// Common ground of the fuzz targets that read files: a private folder made
// once per process and mapped as drive C:. libFuzzer ends without running
// exit handlers, so scripts/fuzz.sh points TMPDIR into the build folder and
// empties it before each run.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/dos_fs.h"

namespace fuzz {

inline const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path p = std::filesystem::temp_directory_path() /
                              ("veltrane_fuzz_" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    platform::SetDriveMap("C=" + p.string());
    return p;
  }();
  return folder;
}

// Writes the bytes as the file at a host path below the folder.
inline void WriteHostFile(const std::filesystem::path& relative, const uint8_t* data, size_t size) {
  std::filesystem::path path = Folder() / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void WriteHostFile(const std::filesystem::path& relative, std::string_view bytes) {
  WriteHostFile(relative, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Empties the folder (drive C: stays mapped onto it).
inline void ClearFolder() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(Folder(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

}  // namespace fuzz
