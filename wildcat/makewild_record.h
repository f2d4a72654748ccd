#pragma once
// MakeWild.Dat, the board's configuration: the few fields this program reads
// from its first record, at their offsets. The rest belongs to the board.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/pstring.h"

namespace wildcat {

constexpr size_t MakeWildRecordSize = 5379;

constexpr size_t MakeWildBbsNameAt = 64;
constexpr size_t MakeWildDatabaseDirAt = 95;
constexpr size_t MakeWildNetworkTypeAt = 380;
constexpr size_t MakeWildSaveModeAt = 381;
constexpr size_t MakeWildDefaultNodeAt = 794;
constexpr size_t MakeWildOptionsAt = 807;

// WildcatOptions bits
constexpr uint32_t AutoNodeOption = 0x400000;  // node numbers from AUTONODE.DAT
constexpr uint32_t KeywordOption = 0x10000;    // keywords from descriptions

// The file database is opened in save mode when SaveModeCode is this value.
constexpr uint8_t SaveModeOn = 2;

struct MakeWildRecord {
  platform::PString<30> BbsName;
  // Used as its length byte says: the board fixes no shorter maximum.
  platform::PString<255> DatabaseDir;
  uint8_t NetworkType = 0;  // 0 = single user
  uint8_t SaveModeCode = 0;
  uint8_t DefaultNode = 0;  // also the node this run determined (memory only)
  uint32_t WildcatOptions = 0;

  bool HasOption(uint32_t bit) const { return (WildcatOptions & bit) != 0; }
};

// bytes: at least MakeWildRecordSize.
MakeWildRecord DecodeMakeWild(std::span<const uint8_t> bytes);
// Writes the fields at their offsets; every other byte stays as it is.
void EncodeMakeWild(const MakeWildRecord& record, std::span<uint8_t> bytes);

// The record read at start for this run (ReadMakeWild).
inline MakeWildRecord MakeWild;

}  // namespace wildcat
