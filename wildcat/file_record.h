#pragma once
// One record of the board's file database (the fileblock "Allfiles"): 291
// fixed bytes and up to 2048 bytes of extended text. Bytes this program does
// not interpret are kept, so a record read and written back is unchanged.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/pstring.h"

namespace wildcat {

constexpr size_t FileRecordFixedSize = 291;
constexpr size_t MaxExtendedLength = 2048;
constexpr size_t MaxFileRecordSize = FileRecordFixedSize + MaxExtendedLength;  // 2339
constexpr int KeywordSlots = 6;
// Characters the name and description fields hold.
constexpr size_t FileNameLength = 12;
constexpr size_t DescriptionLength = 60;

constexpr size_t FileSizeAt = 4;
constexpr size_t FileNameAt = 8;
constexpr size_t FileDateAt = 36;
constexpr size_t FileTimeAt = 38;
constexpr size_t IndexedNameAt = 48;
constexpr size_t DescriptionAt = 74;
constexpr size_t ExtendedLengthAt = 135;
constexpr size_t FileFlagsAt = 137;
constexpr size_t AreaNumberAt = 143;
constexpr size_t KeywordsAt = 145;  // slot i at 145 + 11 * i
constexpr size_t StoredPathAt = 211;

// FileFlags bits
constexpr uint16_t FlagKeyOne = 0x08;  // key 4 begins with "1"
constexpr uint16_t FlagFailed = 0x80;  // the file failed processing

struct WildcatFileRecord {
  // The fixed part as stored; the fields below are decoded from it and
  // written back over it.
  std::array<uint8_t, FileRecordFixedSize> Fixed{};
  int32_t FileSize = 0;
  platform::PString<FileNameLength> FileName;
  uint16_t FileDate = 0;  // day number from 1 January 1900
  int32_t FileTime = 0;   // seconds since midnight
  platform::PString<25> IndexedName;
  platform::PString<DescriptionLength> Description;
  uint16_t FileFlags = 0;
  uint16_t AreaNumber = 0;
  std::array<platform::PString<10>, KeywordSlots> Keywords;
  platform::PString<79> StoredPath;
  std::vector<uint8_t> ExtendedText;  // ExtendedLength is its size
};

// A stored record; bytes shorter than the fixed part read as if padded with
// zeros, and the extended text is cut to what is there.
WildcatFileRecord DecodeFileRecord(std::span<const uint8_t> bytes);
// The stored form: 291 + extended text bytes (the text cut to 2048).
std::vector<uint8_t> EncodeFileRecord(const WildcatFileRecord& record);

}  // namespace wildcat
