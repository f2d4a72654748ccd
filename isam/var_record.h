#pragma once
// Records longer than one data slot: a first slot (its number is the
// record's reference) and a chain of continuation slots. Every slot ends
// with the count of record bytes it holds (word, at L - 6) and the number of
// the next continuation slot (longint, at L - 4, 0 = none); a continuation
// slot starts with the marker byte 1. Slot length L at most 512.
#include <cstddef>
#include <cstdint>
#include <span>

#include "isam/isam_status.h"

namespace isam {

struct FileBlock;

constexpr int32_t MaxVarSlotLength = 512;

// The 512-byte buffer every slot transfer of a record passes through;
// allocate it before a series of record operations, free it after.
bool AllocateSectionBuffer();
void FreeSectionBuffer();

// Reads at most buffer.size() bytes of the record at ref; got tells how many.
// 10100 without the section buffer; 10175 for a damaged chain.
EngineStatus ReadVarRecord(FileBlock* fb, int32_t ref, std::span<uint8_t> buffer, size_t& got);
// Replaces the contents of the existing record at ref, reusing free slots for
// its continuation chain and freeing the old chain.
EngineStatus WriteVarRecord(FileBlock* fb, int32_t ref, std::span<const uint8_t> record);

}  // namespace isam
