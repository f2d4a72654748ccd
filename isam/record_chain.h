#pragma once
// A variable-length record followed slot by slot straight from the data file,
// checking every rule of its chain: for the checker and the rebuild, which
// must tell an intact record from a damaged one instead of reading on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "isam/fileblock_reader.h"

namespace isam {

struct RecordChain {
  std::vector<uint8_t> bytes;  // the record as far as it could be read
  std::vector<int32_t> slots;  // first slot first
  std::string fault;           // empty: the chain is intact
};

// The record whose first slot is ref. Continuation slots must lie in
// 1..lastSlot, carry the marker 1, be full but for the last, and appear only
// once; a record longer than maxBytes is a fault too.
RecordChain ReadRecordChain(FileBlockReader& reader, int32_t ref, int32_t lastSlot, size_t maxBytes);

// The used count and the next pointer of a slot as stored in its last six
// bytes, and whether it carries the continuation marker.
struct SlotTail {
  uint16_t used = 0;
  int32_t next = 0;
  bool continuationMarker = false;
};
SlotTail DecodeSlotTail(const std::vector<uint8_t>& slot);

}  // namespace isam
