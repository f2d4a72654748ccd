#include "isam/var_record.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "isam/engine.h"
#include "isam/file_format.h"
#include "isam/fileblock.h"
#include "isam/fileblock_lock.h"
#include "isam/isam_status.h"
#include "isam/journal.h"
#include "isam/operation_frame.h"
#include "isam/slot_storage.h"
#include "platform/bytes.h"

namespace isam {

namespace {

struct SlotLayout {
  size_t length;  // L
  size_t CountAt() const { return length - SlotCountFromEnd; }
  size_t NextAt() const { return length - SlotNextFromEnd; }
  size_t FirstCapacity() const { return CountAt(); }
  size_t ContinuationCapacity() const { return CountAt() - ContinuationDataAt; }
};

std::vector<uint8_t>& Section() { return TheEngine().sectionBuffer; }

uint16_t Prepare(const FileBlock& fb, SlotLayout& layout) {
  if (Section().empty()) return IsamNoFileBlockMemory;
  int32_t length = fb.desc[0].slotLength;
  if (length > MaxVarSlotLength) return IsamStructureDamaged;  // no room in the section buffer
  layout.length = static_cast<size_t>(length);
  return IsamOk;
}

// Reads slot n into the section buffer and checks its count and link.
uint16_t ReadPiece(FileBlock& fb, const SlotLayout& layout, int32_t n, bool first, size_t& count, int32_t& next,
                   bool checkCount = true) {
  std::span<uint8_t> slot(Section().data(), layout.length);
  if (uint16_t st = ReadDataSlot(fb, n, slot); st != IsamOk) return st;
  count = platform::GetU16(slot, layout.CountAt());
  next = platform::GetI32(slot, layout.NextAt());
  size_t capacity = first ? layout.FirstCapacity() : layout.ContinuationCapacity();
  if (checkCount && count > capacity) return IsamStructureDamaged;
  if (!first && slot[ContinuationMarkerAt] != ContinuationMarker) return IsamStructureDamaged;
  if (next < 0 || next > fb.desc[0].used) return IsamStructureDamaged;
  return IsamOk;
}

uint16_t ReadRecord(FileBlock& fb, int32_t ref, std::span<uint8_t> buffer, size_t& got) {
  got = 0;
  SlotLayout layout{};
  if (uint16_t st = Prepare(fb, layout); st != IsamOk) return st;
  if (ref < 1 || ref > fb.desc[0].used) return IsamShortRead;
  size_t remaining = buffer.size();
  int32_t slot = ref;
  bool first = true;
  // A sound chain visits every slot at most once. Counting steps up to the
  // header's slot count is no bound: a damaged header can claim billions.
  std::unordered_set<int32_t> seen;
  while (seen.insert(slot).second) {
    size_t count = 0;
    int32_t next = 0;
    if (uint16_t st = ReadPiece(fb, layout, slot, first, count, next); st != IsamOk) return st;
    size_t taken = std::min(count, remaining);
    std::copy_n(Section().begin() + (first ? 0 : ContinuationDataAt), taken, buffer.begin() + static_cast<ptrdiff_t>(got));
    got += taken;
    if (next == 0 || remaining == taken) return IsamOk;
    remaining -= taken;
    slot = next;
    first = false;
  }
  return IsamStructureDamaged;  // the chain loops
}

// The continuation slots after the first slot ref, checked before anything
// is changed: in range, marked, and never twice.
uint16_t OldChain(FileBlock& fb, const SlotLayout& layout, int32_t ref, std::vector<int32_t>& chain) {
  size_t count = 0;
  int32_t next = 0;
  // The first slot's bytes are about to be replaced: only its link matters.
  if (uint16_t st = ReadPiece(fb, layout, ref, true, count, next, false); st != IsamOk) return st;
  std::unordered_set<int32_t> seen{ref};
  while (next != 0) {
    if (!seen.insert(next).second) return IsamStructureDamaged;
    chain.push_back(next);
    if (uint16_t st = ReadPiece(fb, layout, next, false, count, next); st != IsamOk) return st;
  }
  return IsamOk;
}

// Writes the tail as continuation slots in fresh slots, last piece first;
// first is the number of the slot that holds the tail's start. While a
// save-mode journal runs, a slot taken from the free chain is only
// allocated here and written at the commit, once the journal that gives it
// back is on disk.
uint16_t WriteTail(FileBlock& fb, const SlotLayout& layout, std::span<const uint8_t> tail, RecordSwitch& change,
                   int32_t& first) {
  const size_t piece = layout.ContinuationCapacity();
  size_t k = (tail.size() + piece - 1) / piece;
  int32_t next = 0;
  std::vector<uint8_t> slot(layout.length);
  while (k > 0) {
    size_t position = (k - 1) * piece;
    size_t count = std::min(piece, tail.size() - position);
    std::fill(slot.begin(), slot.end(), 0);
    slot[ContinuationMarkerAt] = ContinuationMarker;
    std::copy_n(tail.begin() + static_cast<ptrdiff_t>(position), count, slot.begin() + ContinuationDataAt);
    platform::PutU16(slot, layout.CountAt(), static_cast<uint16_t>(count));
    platform::PutI32(slot, layout.NextAt(), next);
    if (fb.journal.active) {
      if (uint16_t st = MarkModified(fb); st != IsamOk) return st;
      if (uint16_t st = AllocateSlot(fb, 0, next); st != IsamOk) return st;
      // A slot past the end is written at once (past the slots the header
      // counts on disk: harmless), so that the file holds every slot its
      // header counts; the commit writes it again with the others.
      if (!fb.desc[0].takenFromChain) {
        if (uint16_t st = fb.data.WriteAt(SlotPosition(fb, 0, next), slot); st != IsamOk) return st;
      }
      change.laterSlots.emplace_back(next, slot);
    } else if (uint16_t st = AddDataSlot(fb, slot, next); st != IsamOk) {
      return st;
    }
    --k;
  }
  first = next;
  return IsamOk;
}

// The new contents go into fresh slots first, the first slot switches to
// them after, and the old chain is freed last: at no moment does a slot the
// record still uses hold anything but its own bytes.
uint16_t WriteRecord(FileBlock& fb, int32_t ref, std::span<const uint8_t> record) {
  SlotLayout layout{};
  if (uint16_t st = Prepare(fb, layout); st != IsamOk) return st;
  if (ref < 1 || ref > fb.desc[0].used) return IsamSlotZeroWrite;
  RecordSwitch change;
  change.ref = ref;
  if (uint16_t st = OldChain(fb, layout, ref, change.oldChain); st != IsamOk) return st;
  std::vector<uint8_t> before(layout.length);
  if (uint16_t st = ReadDataSlot(fb, ref, before); st != IsamOk) return st;

  size_t n = record.size();
  int32_t continuation = 0;
  if (n > layout.FirstCapacity()) {
    if (uint16_t st = WriteTail(fb, layout, record.subspan(layout.FirstCapacity()), change, continuation);
        st != IsamOk) {
      return st;
    }
    n = layout.FirstCapacity();
  }
  change.image.assign(layout.length, 0);
  std::copy_n(record.begin(), n, change.image.begin());
  platform::PutU16(change.image, layout.CountAt(), static_cast<uint16_t>(n));
  platform::PutI32(change.image, layout.NextAt(), continuation);
  // Bytes the slot holds already need no switch (and a switch note must
  // always tell old from new).
  if (change.image == before && change.oldChain.empty()) return IsamOk;
  return SwitchRecord(fb, std::move(change));
}

}  // namespace

bool AllocateSectionBuffer() {
  Section().assign(static_cast<size_t>(MaxVarSlotLength), 0);
  return true;
}

void FreeSectionBuffer() {
  Section().clear();
  Section().shrink_to_fit();
}

uint16_t ReadVarRecord(FileBlock* fb, int32_t ref, std::span<uint8_t> buffer, size_t& got) {
  got = 0;
  // A record this node holds locked needs no read lock to be read.
  uint16_t st = BeginOperation(fb, RecordLocked(fb, ref) ? Access::Query : Access::Read);
  if (st == IsamOk) st = ReadRecord(*fb, ref, buffer, got);
  return EndOperation(fb, st);
}

uint16_t WriteVarRecord(FileBlock* fb, int32_t ref, std::span<const uint8_t> record) {
  uint16_t st = BeginOperation(fb, Access::Change);
  if (st == IsamOk) st = WriteRecord(*fb, ref, record);
  return EndOperation(fb, st, IsamAddSlotUndone);
}

}  // namespace isam
