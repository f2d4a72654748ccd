/*
 * Keeps the data file's fixed-length slots and the index file's pages, each with its own
 * descriptor in fb.desc and its own free chain. Freeing writes the current head of the chain into
 * the freed slot at FreeLinkAt and makes that slot the head. Allocating pops the head, or appends
 * past `used` when the chain is empty. Descriptor fields change only in memory and are flagged
 * headerDirty. BeforeHeaderChange runs before each chain change, and AfterSlotTaken runs after a
 * pop. The public functions wrap the inner ones in BeginOperation and EndOperation with the access
 * they need.
 */
#include "isam/slot_storage.h"

#include <algorithm>
#include <array>
#include <vector>

#include "isam/file_format.h"
#include "isam/fileblock.h"
#include "isam/isam_status.h"
#include "isam/journal.h"
#include "isam/operation_frame.h"
#include "platform/bytes.h"

namespace isam {

namespace {

IsamFile& FileOf(FileBlock& fb, int fileNr) { return fileNr == 0 ? fb.data : fb.index; }

// The slot's bytes as a whole slot: the caller's bytes, then zeros.
std::vector<uint8_t> WholeSlot(const FileBlock& fb, std::span<const uint8_t> buffer) {
  // A longer buffer is cut to the slot's length. Example: with slots of 100 bytes, a 30-byte
  // buffer gives those 30 bytes followed by 70 zeros.
  std::vector<uint8_t> slot(static_cast<size_t>(fb.desc[0].slotLength), 0);
  std::copy_n(buffer.begin(), std::min(buffer.size(), slot.size()), slot.begin());
  return slot;
}

}  // namespace

int64_t SlotPosition(const FileBlock& fb, int fileNr, int32_t n) {
  // Data slot n lies at n times the slot length, so the header fills the first slot. Example: with
  // 128-byte slots, slot 3 starts at byte 384. Index pages are placed by PagePosition.
  return fileNr == 0 ? static_cast<int64_t>(n) * fb.desc[0].slotLength : fb.PagePosition(fileNr, n);
}

uint16_t AllocateSlot(FileBlock& fb, int fileNr, int32_t& n) {
  if (uint16_t st = BeforeHeaderChange(fb, fileNr); st != IsamOk) return st;
  FileDescriptor& d = fb.desc[fileNr];
  d.headerDirty = true;
  // Callers read takenFromChain after the call, so an appended slot must leave it false.
  d.takenFromChain = false;
  if (d.firstFree == -1) {
    // Refusing here keeps `++d.used` from overflowing.
    if (d.used == INT32_MAX) return IsamStructureDamaged;
    // A header that counts more slots or pages than its file holds would
    // put the new one far past the end: a sparse file of any size.
    if (fileNr > 0 && d.used > fb.superPagesInUse) return IsamStructureDamaged;
    if (fileNr == 0) {
      int64_t size = 0;
      if (uint16_t st = fb.data.Size(size); st != IsamOk) return st;
      // The file must reach at least the start of slot `used`. Example: with 128-byte slots and
      // used 10, the file must hold at least 1280 bytes.
      if (size < SlotPosition(fb, 0, d.used)) return IsamStructureDamaged;
    }
    ++d.used;
    // When growing the file fails, `used` is put back. superPagesInUse counts the new super-page
    // only after the extension succeeds.
    if (fileNr > 0 && d.used > fb.superPagesInUse) {
      int64_t pos = (static_cast<int64_t>(fb.superPagesInUse) + 1) * fb.superPageLength;
      if (uint16_t st = fb.index.ExtendWithZeros(pos, fb.superPageLength); st != IsamOk) {
        --d.used;
        return st;
      }
      ++fb.superPagesInUse;
    }
    n = d.used;
    return IsamOk;
  }
  // The count bounds the chain: a chain that loops back into itself would
  // otherwise hand out a slot still in use.
  if (d.firstFree < 1 || d.firstFree > d.used || d.freeCount < 1) return IsamFreeChainDamaged;
  std::array<uint8_t, FreeLinkBytes> link{};
  if (uint16_t st = FileOf(fb, fileNr).ReadAt(SlotPosition(fb, fileNr, d.firstFree) + FreeLinkAt, link); st != IsamOk) {
    return st;
  }
  int32_t next = platform::GetI32(link, 0);
  // A next of -1 means the popped slot was the last in the chain; any other link must lie in
  // 1..used.
  if (next != -1 && (next < 1 || next > d.used)) return IsamFreeChainDamaged;
  n = d.firstFree;
  d.firstFree = next;
  d.freeCount = d.freeCount - 1;
  d.takenFromChain = true;
  // The slot's link is about to be overwritten: the journal keeps it.
  return AfterSlotTaken(fb, fileNr, n);
}

uint16_t ChainFreeSlot(FileBlock& fb, int fileNr, int32_t n) {
  if (uint16_t st = BeforeHeaderChange(fb, fileNr); st != IsamOk) return st;
  FileDescriptor& d = fb.desc[fileNr];
  d.headerDirty = true;
  std::array<uint8_t, FreeLinkBytes> link{};
  // The freed slot takes the old head as its link, so -1 on an empty chain becomes its end marker.
  platform::PutI32(link, 0, d.firstFree);
  if (uint16_t st = FileOf(fb, fileNr).WriteAt(SlotPosition(fb, fileNr, n) + FreeLinkAt, link); st != IsamOk) return st;
  // The head and the count change only after the link is on disk.
  d.firstFree = n;
  d.freeCount = d.freeCount + 1;
  return IsamOk;
}

uint16_t MarkModified(FileBlock& fb) {
  // Only the first change writes the marker; in save mode only the flag is set.
  if (fb.modified) return IsamOk;
  if (!fb.saveMode) {
    static constexpr std::array<uint8_t, 1> marker{1};
    if (uint16_t st = fb.data.WriteAt(ModifiedMarkerAt, marker); st != IsamOk) return st;  // nothing changed yet
  }
  fb.modified = true;
  return IsamOk;
}

uint16_t ReadDataSlot(FileBlock& fb, int32_t n, std::span<uint8_t> buffer) {
  // Slot 0 may be read, which gives the header. A buffer longer than a slot gets only the slot's
  // bytes, and the rest of it stays as it was.
  if (n < 0 || n > fb.desc[0].used) return IsamShortRead;  // never allocated: nothing stored there
  size_t bytes = std::min(buffer.size(), static_cast<size_t>(fb.desc[0].slotLength));
  return fb.data.ReadAt(SlotPosition(fb, 0, n), buffer.first(bytes));
}

uint16_t WriteDataSlot(FileBlock& fb, int32_t n, std::span<const uint8_t> buffer) {
  // Slot 0 is the header; a slot past `used` would be lost to the next allocation.
  if (n <= 0 || n > fb.desc[0].used) return IsamSlotZeroWrite;
  if (uint16_t st = MarkModified(fb); st != IsamOk) return st;
  // Each data-slot write is counted while a journal runs.
  if (fb.journal.active) ++fb.journal.changes;
  return fb.data.WriteAt(SlotPosition(fb, 0, n), WholeSlot(fb, buffer));
}

uint16_t AddDataSlot(FileBlock& fb, std::span<const uint8_t> buffer, int32_t& n) {
  if (uint16_t st = MarkModified(fb); st != IsamOk) return st;
  FileDescriptor& d = fb.desc[0];
  // This copy lets a failed write restore firstFree, freeCount and used.
  const FileDescriptor before = d;
  int32_t slot = 0;
  if (uint16_t st = AllocateSlot(fb, 0, slot); st != IsamOk) return st;
  if (uint16_t st = fb.data.WriteAt(SlotPosition(fb, 0, slot), WholeSlot(fb, buffer)); st != IsamOk) {
    d.firstFree = before.firstFree;  // the slot goes back where it came from
    d.freeCount = before.freeCount;
    d.used = before.used;
    return st;
  }
  n = slot;
  return IsamOk;
}

uint16_t FreeDataSlot(FileBlock& fb, int32_t n) {
  // The same range as a write: the header slot and slots past `used` are refused.
  if (n <= 0 || n > fb.desc[0].used) return IsamSlotZeroFree;
  if (uint16_t st = MarkModified(fb); st != IsamOk) return st;
  return ChainFreeSlot(fb, 0, n);
}

EngineStatus ReadSlot(FileBlock* fb, int32_t n, std::span<uint8_t> buffer) {
  uint16_t st = BeginOperation(fb, Access::Read);
  if (st == IsamOk) st = ReadDataSlot(*fb, n, buffer);
  return EndOperation(fb, st);
}

EngineStatus WriteSlot(FileBlock* fb, int32_t n, std::span<const uint8_t> buffer) {
  uint16_t st = BeginOperation(fb, Access::Change);
  if (st == IsamOk) st = WriteDataSlot(*fb, n, buffer);
  return EndOperation(fb, st);
}

EngineStatus AddSlot(FileBlock* fb, std::span<const uint8_t> buffer, int32_t& n) {
  uint16_t st = BeginOperation(fb, Access::Change);
  if (st == IsamOk) st = AddDataSlot(*fb, buffer, n);
  return EndOperation(fb, st, IsamAddSlotUndone);
}

EngineStatus FreeSlot(FileBlock* fb, int32_t n) {
  uint16_t st = BeginOperation(fb, Access::Change);
  if (st == IsamOk) st = FreeDataSlot(*fb, n);
  return EndOperation(fb, st, IsamFreeSlotUndone);
}

int32_t SlotLength(FileBlock* fb) {
  uint16_t st = BeginOperation(fb, Access::Query);
  // 0 stands for failure, since the status of the operation is not returned.
  int32_t length = st == IsamOk ? fb->desc[0].slotLength : 0;
  EndOperation(fb, st);
  return length;
}

}  // namespace isam
