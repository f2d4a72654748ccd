#pragma once
// The headers at the start of the data file (21 bytes of slot 0) and of each
// index's column in the index file (26 bytes of page 0).
#include <cstdint>
#include <span>

#include "isam/file_format.h"
#include "isam/fileblock.h"

namespace isam {

// Data header into descriptor 0; keyCount from its low byte. 10060 for more
// than 100 keys, 10175 for impossible counts or slot lengths.
uint16_t DecodeDataHeader(std::span<const uint8_t> bytes, FileDescriptor& d, uint8_t& keyCount, bool& marker);
void EncodeDataHeader(const FileDescriptor& d, uint8_t keyCount, std::span<uint8_t> bytes);

// Index header; derives the key length from the page length (10121, 10120).
uint16_t DecodeIndexHeader(std::span<const uint8_t> bytes, FileDescriptor& d);
void EncodeIndexHeader(const FileDescriptor& d, std::span<uint8_t> bytes);

// Reads or writes the header of index i at its base offset.
uint16_t ReadIndexHeader(FileBlock& fb, int i);
uint16_t WriteIndexHeader(FileBlock& fb, int i);
// Writes the data header with the modified marker 0.
uint16_t WriteDataHeader(FileBlock& fb);
// Reads the data header again (another node changed it); the slot length
// and key count must be the ones the fileblock was opened with (10175).
uint16_t ReadDataHeader(FileBlock& fb);

constexpr int32_t MaxSlotLength = 65520;
// Slot 0 holds the 21-byte header: a shorter slot would put the modified
// marker inside slot 1.
constexpr int32_t MinSlotLength = static_cast<int32_t>(DataHeaderBytes);

}  // namespace isam
