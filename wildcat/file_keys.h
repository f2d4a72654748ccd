#pragma once
// The index keys of the board's file database, built from a record. Key
// numbers are those of the fileblock "Allfiles".
#include <array>
#include <string>
#include <string_view>

#include "isam/fileblock_create.h"
#include "wildcat/file_record.h"

namespace wildcat {

constexpr int FileKeyCount = 6;
constexpr int KeywordKeyNumber = 6;
constexpr size_t MaxKeyLength = 30;  // the engine's limit

// Key lengths and duplicate rules of the six indexes, key 1 first.
constexpr std::array<isam::IndexSpec, FileKeyCount> FileIndexSpecs = {{
    {9, true},    // file name
    {11, false},  // area, file name
    {8, true},    // area, date, time
    {10, true},   // flag 0x08, file name
    {19, true},   // indexed name
    {8, true},    // keywords
}};

// The name cut to 12 characters, padded with character 0, packed to 9 bytes.
std::string PackFileName(std::string_view name);
// A keyword (at most 10 characters, not padded) packed to 8 bytes; an empty
// keyword gives the empty key.
std::string KeywordKey(std::string_view keyword);
// Keys 1..5 of a record (cut to 30 bytes); key 5 is empty for an empty
// indexed name.
std::string BuildFileKey(const WildcatFileRecord& record, int keyNumber);

}  // namespace wildcat
