#pragma once
// FILEAREA.DAT: the directories of each file area of the board, one record
// of 303 bytes per area (area k in record k - 1).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/pstring.h"

namespace wildcat {

constexpr size_t FileAreaRecordSize = 303;
constexpr int FileAreaPathCount = 4;
constexpr std::array<size_t, FileAreaPathCount> FileAreaPathAt = {31, 99, 167, 235};

using AreaPaths = std::array<platform::PString<67>, FileAreaPathCount>;

AreaPaths DecodeAreaPaths(std::span<const uint8_t> record);
// Writes the four paths at their offsets; the other bytes stay as they are.
void EncodeAreaPaths(const AreaPaths& paths, std::span<uint8_t> record);

// Whether the directory of filePath (string[67]; without a directory, the
// current one) occurs in one of the directories of the area. False when
// FILEAREA.DAT cannot be read or has no record for the area.
bool FileInArea(std::string_view filePath, uint16_t area);

}  // namespace wildcat
