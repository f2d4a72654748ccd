/*
 * Follows a variable-length record from its first slot through its continuation slots and stops at
 * the first broken rule, with a fault that names the record and the slot. ReadRecordChain reads
 * each slot through the reader and decodes it with DecodeSlotTail, which gives the slot's used
 * count, next link and continuation marker. A chain returned with a fault still holds the bytes
 * and slot numbers gathered before the fault.
 */
#include "isam/record_chain.h"

#include <unordered_set>

#include "isam/file_format.h"
#include "isam/isam_status.h"
#include "platform/bytes.h"

namespace isam {

SlotTail DecodeSlotTail(const std::vector<uint8_t>& slot) {
  SlotTail tail;
  const size_t length = slot.size();
  // A slot too short for a tail decodes as used 0, next 0 and no marker, which reads as an empty
  // last slot.
  if (length < SlotCountFromEnd + ContinuationDataAt) return tail;
  tail.used = platform::GetU16(slot, length - SlotCountFromEnd);
  tail.next = platform::GetI32(slot, length - SlotNextFromEnd);
  tail.continuationMarker = slot[ContinuationMarkerAt] == ContinuationMarker;
  return tail;
}

RecordChain ReadRecordChain(FileBlockReader& reader, int32_t ref, int32_t lastSlot, size_t maxBytes) {
  RecordChain chain;
  const size_t length = static_cast<size_t>(reader.Desc(0).slotLength);
  const std::string at = "record " + std::to_string(ref) + ": ";
  // The check is `<=` so that a continuation slot holds at least one byte. Otherwise no
  // continuation slot could pass the rule that it is not empty.
  if (length <= SlotCountFromEnd + ContinuationDataAt) {
    chain.fault = at + "slots of " + std::to_string(length) + " bytes hold no record";
    return chain;
  }
  // The first slot's data run from byte 0 up to the tail. A continuation slot also loses its first
  // ContinuationDataAt bytes, which hold the marker.
  const size_t firstHolds = length - SlotCountFromEnd;
  const size_t nextHolds = firstHolds - ContinuationDataAt;
  // This set catches a loop even when every link stays inside 1..lastSlot.
  std::unordered_set<int32_t> seen;
  int32_t slot = ref;
  bool first = true;
  std::vector<uint8_t> bytes;
  while (true) {
    if (slot < 1 || slot > lastSlot) {
      chain.fault = at + "chain reaches slot " + std::to_string(slot) + ", outside 1.." + std::to_string(lastSlot);
      return chain;
    }
    if (!seen.insert(slot).second) {
      chain.fault = at + "chain loops at slot " + std::to_string(slot);
      return chain;
    }
    if (uint16_t st = reader.ReadSlot(slot, bytes); st != IsamOk) {
      chain.fault = at + "slot " + std::to_string(slot) + " unreadable (status " + std::to_string(st) + ")";
      return chain;
    }
    chain.slots.push_back(slot);
    const SlotTail tail = DecodeSlotTail(bytes);
    const size_t holds = first ? firstHolds : nextHolds;
    const std::string where = at + (first ? "first slot " : "continuation slot ") + std::to_string(slot);
    if (!first && !tail.continuationMarker) {
      chain.fault = where + " lacks the continuation marker";
      return chain;
    }
    // Only the first slot may be empty, which gives a record of zero bytes.
    if (tail.used > holds || (!first && tail.used == 0)) {
      chain.fault = where + " claims " + std::to_string(tail.used) + " bytes, not " + (first ? "0" : "1") + ".." +
                    std::to_string(holds);
      return chain;
    }
    // Every slot but the last must be full, so a link out of a partly used slot is a fault.
    if (tail.next != 0 && tail.used != holds) {
      chain.fault = where + " is not full (" + std::to_string(tail.used) + " of " + std::to_string(holds) +
                    " bytes) but the chain goes on";
      return chain;
    }
    const size_t from = first ? 0 : ContinuationDataAt;
    chain.bytes.insert(chain.bytes.end(), bytes.begin() + static_cast<ptrdiff_t>(from),
                       bytes.begin() + static_cast<ptrdiff_t>(from + tail.used));
    // The length is checked after the append, so a faulted chain can hold up to one slot's data
    // more than maxBytes.
    if (chain.bytes.size() > maxBytes) {
      chain.fault = at + "longer than " + std::to_string(maxBytes) + " bytes";
      return chain;
    }
    // A next of 0 ends the chain.
    if (tail.next == 0) return chain;
    slot = tail.next;
    first = false;
  }
}

}  // namespace isam
