#pragma once
// Fixed-size slots of the data file and their free chain. Index pages use
// the same chain rule with their own descriptor.
#include <cstdint>
#include <span>

#include "isam/isam_status.h"

namespace isam {

struct FileBlock;

// Public: the data file's slots. Slot 0 is the header; data slots are
// 1..used. A buffer shorter than a slot reads the slot's start, or is
// written padded with zeros.
EngineStatus ReadSlot(FileBlock* fb, int32_t n, std::span<uint8_t> buffer);
EngineStatus WriteSlot(FileBlock* fb, int32_t n, std::span<const uint8_t> buffer);
EngineStatus AddSlot(FileBlock* fb, std::span<const uint8_t> buffer, int32_t& n);
EngineStatus FreeSlot(FileBlock* fb, int32_t n);
int32_t SlotLength(FileBlock* fb);

// Inside the engine: file number 0 is the data file, 1..n the indexes.
int64_t SlotPosition(const FileBlock& fb, int fileNr, int32_t n);
// Takes a slot from the free chain, else appends one (an index grows its file
// by a super-page of zeros when it needs one). 10170 for a damaged chain.
uint16_t AllocateSlot(FileBlock& fb, int fileNr, int32_t& n);
// Puts slot n at the head of the free chain.
uint16_t ChainFreeSlot(FileBlock& fb, int fileNr, int32_t n);
// The first change after opening sets the data header's modified marker.
uint16_t MarkModified(FileBlock& fb);
// Whole-slot transfers without the public frame.
uint16_t ReadDataSlot(FileBlock& fb, int32_t n, std::span<uint8_t> buffer);
uint16_t WriteDataSlot(FileBlock& fb, int32_t n, std::span<const uint8_t> buffer);
uint16_t AddDataSlot(FileBlock& fb, std::span<const uint8_t> buffer, int32_t& n);
uint16_t FreeDataSlot(FileBlock& fb, int32_t n);

}  // namespace isam
