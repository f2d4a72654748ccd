#include "wildcat/file_database_scan.h"

#include <algorithm>

#include "isam/file_format.h"
#include "isam/isam_status.h"
#include "isam/record_chain.h"
#include "platform/bytes.h"
#include "wildcat/file_record.h"

namespace wildcat {

namespace {

// The longest record an extended length can claim.
constexpr size_t LongestClaim = FileRecordFixedSize + 0xFFFF;

// A slot that cannot be the first slot of a file record: a record holds at
// least 291 bytes, so its first slot is full or holds the whole record; a
// slot with the continuation marker that fits a continuation is one too.
bool NoFirstSlot(const isam::SlotTail& tail, size_t slotLength) {
  const size_t firstHolds = slotLength - isam::SlotCountFromEnd;
  if (tail.used < std::min(firstHolds, FileRecordFixedSize)) return true;
  return tail.continuationMarker && tail.used <= firstHolds - isam::ContinuationDataAt;
}

bool LengthAsClaimed(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < FileRecordFixedSize) return false;
  return bytes.size() == FileRecordFixedSize + platform::GetU16(bytes, ExtendedLengthAt);
}

}  // namespace

std::unordered_set<int32_t> ReadFreeSlots(isam::FileBlockReader& reader, int32_t lastSlot) {
  std::unordered_set<int32_t> free;
  int32_t slot = reader.Desc(0).firstFree;
  while (slot >= 1 && slot <= lastSlot && free.insert(slot).second) {
    int32_t next = 0;
    if (reader.ReadLink(0, slot, next) != isam::IsamOk) break;
    slot = next;
  }
  return free;
}

FileDatabaseScan ScanFileDatabase(isam::FileBlockReader& reader, int32_t lastSlot,
                                  const std::unordered_set<int32_t>& free) {
  FileDatabaseScan scan;
  const size_t length = static_cast<size_t>(reader.Desc(0).slotLength);
  // What every slot in use says about itself.
  std::vector<isam::SlotTail> tails(static_cast<size_t>(std::max(lastSlot, 0)) + 1);
  std::vector<bool> inUse(tails.size(), false);
  std::vector<bool> continued(tails.size(), false);
  std::vector<uint8_t> bytes;
  for (int32_t n = 1; n <= lastSlot; ++n) {
    if (free.count(n) || reader.ReadSlot(n, bytes) != isam::IsamOk) continue;
    inUse[n] = true;
    tails[n] = isam::DecodeSlotTail(bytes);
    const int32_t next = tails[n].next;
    if (next >= 1 && next <= lastSlot) continued[next] = true;
  }

  std::vector<bool> claimed(tails.size(), false);
  for (int32_t n = 1; n <= lastSlot; ++n) {
    if (!inUse[n] || continued[n]) continue;
    isam::RecordChain chain = isam::ReadRecordChain(reader, n, lastSlot, LongestClaim);
    // The head of a continuation chain nobody points at any more (a rewrite
    // cut short) is no record: it is left over as stray slots.
    if (NoFirstSlot(tails[n], length) && (!chain.fault.empty() || !LengthAsClaimed(chain.bytes))) continue;
    for (int32_t s : chain.slots) claimed[s] = true;
    if (chain.fault.empty()) {
      scan.records.push_back({n, std::move(chain.bytes), std::move(chain.slots)});
    } else {
      scan.unreadable.push_back({n, chain.fault, std::move(chain.slots)});
    }
  }
  // A first slot that a stray slot happens to point at is still a record:
  // one more look at every slot left over that is whole as a record.
  for (int32_t n = 1; n <= lastSlot; ++n) {
    if (!inUse[n] || claimed[n] || !continued[n]) continue;
    if (NoFirstSlot(tails[n], length)) continue;
    isam::RecordChain chain = isam::ReadRecordChain(reader, n, lastSlot, LongestClaim);
    if (!chain.fault.empty() || !LengthAsClaimed(chain.bytes)) continue;
    if (std::any_of(chain.slots.begin(), chain.slots.end(), [&](int32_t s) { return claimed[s]; })) continue;
    for (int32_t s : chain.slots) claimed[s] = true;
    scan.records.push_back({n, std::move(chain.bytes), std::move(chain.slots)});
  }
  std::sort(scan.records.begin(), scan.records.end(),
            [](const StoredFileRecord& a, const StoredFileRecord& b) { return a.ref < b.ref; });
  for (int32_t n = 1; n <= lastSlot; ++n) {
    if (inUse[n] && !claimed[n]) scan.strays.push_back(n);
  }
  return scan;
}

}  // namespace wildcat
