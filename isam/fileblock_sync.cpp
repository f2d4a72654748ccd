/*
 * Keeps a shared fileblock's headers and page cache in step with other nodes through the dialog
 * file. Synchronise reads this node's change slot once a lock is taken and re-reads what it names;
 * an invalid slot means the node area is missing, and Repair then replays the journal and rebuilds
 * it. Publish runs as a write lock ends: it stores pages and headers, or relies on the journal,
 * then posts a change set for the other nodes.
 */
#include "isam/fileblock_sync.h"

#include <array>

#include "isam/dialog_file.h"
#include "isam/engine.h"
#include "isam/file_format.h"
#include "isam/fileblock_headers.h"
#include "isam/isam_status.h"
#include "isam/journal.h"
#include "isam/region_lock.h"

namespace isam {

namespace {

// Each node's change slot lies in the node area at a place given by the key count and the engine's
// node number.
int64_t OwnSlotOffset(const FileBlock& fb) { return NodeSlotOffset(fb.keyCount, TheEngine().nodeNumber); }
int64_t OwnSlotLength(const FileBlock& fb) { return fb.network->slotBytes; }

// Re-reads what the set names; any failure makes the next synchronisation
// re-read everything.
uint16_t ApplyChanges(FileBlock& fb, ChangeSet set, bool clearOwnSlot) {
  NetworkRecord& net = *fb.network;
  if (net.resyncAll) {
    set = AllChanged(fb);
    net.resyncAll = false;
  }
  // Without the pending bit the slot names no change, and nothing is re-read or cleared.
  if (!HasBit(set, PendingBit(fb))) return IsamOk;
  uint16_t st = IsamOk;
  if (clearOwnSlot && !fb.readOnly) st = ClearOwnSlot(fb);
  PageCache& cache = TheEngine().cache;
  for (int i = 0; st == IsamOk && i <= fb.keyCount; ++i) {
    if (!HasBit(set, i)) continue;
    if (i == 0) {
      st = ReadDataHeader(fb);
      continue;
    }
    // A changed index loses its cached pages and search path before its header is re-read.
    cache.Drop(fb, i);
    fb.desc[i].path.valid = false;
    st = ReadIndexHeader(fb, i);
    if (st == IsamOk && fb.desc[i].used > fb.superPagesInUse) fb.superPagesInUse = fb.desc[i].used;
  }
  // resyncAll makes the next call treat every file as changed.
  if (st != IsamOk) net.resyncAll = true;
  return st;
}

// The node area is missing: undo what a node left in the journal, re-read
// everything and give every node the same advice.
uint16_t Repair(FileBlock& fb, bool forWrite) {
  if (fb.readOnly) {
    int64_t size = 0;
    if (uint16_t st = fb.dialog.Size(size); st != IsamOk) return st;
    // A read-only open can go on only when the dialog file holds no more than its first byte, so
    // no journal is there to undo.
    if (size > 1) return IsamReplayReadOnly;
    return ApplyChanges(fb, AllChanged(fb), false);
  }
  if (uint16_t st = ReplayJournal(fb); st != IsamOk) return st;
  if (uint16_t st = ApplyChanges(fb, AllChanged(fb), false); st != IsamOk) return st;
  // Under a journaling write lock the unlock rewrites the node area, so it is only flagged here.
  if (forWrite && fb.saveMode) {
    fb.network->postAll = true;  // the unlock writes the node area anew
    return IsamOk;
  }
  return InitialiseNodeArea(fb);
}

}  // namespace

uint16_t LockGate(FileBlock& fb) { return LockRegionRetrying(fb.dialog, GateOffset, 1, GateTries); }
uint16_t UnlockGate(FileBlock& fb) { return UnlockRegion(fb.dialog, GateOffset, 1); }
uint16_t LockAllSlots(FileBlock& fb) {
  return LockRegionRetrying(fb.dialog, NodeAreaOffset, fb.network->allSlotsLength, AllSlotsTries);
}
uint16_t UnlockAllSlots(FileBlock& fb) { return UnlockRegion(fb.dialog, NodeAreaOffset, fb.network->allSlotsLength); }
uint16_t LockOwnSlot(FileBlock& fb) {
  return LockRegionRetrying(fb.dialog, OwnSlotOffset(fb), OwnSlotLength(fb), OwnSlotTries);
}
uint16_t UnlockOwnSlot(FileBlock& fb) { return UnlockRegion(fb.dialog, OwnSlotOffset(fb), OwnSlotLength(fb)); }

uint16_t Synchronise(FileBlock& fb, bool forWrite) {
  if (!forWrite) {
    if (uint16_t st = LockOwnSlot(fb); st != IsamOk) return st;
  }
  ChangeSet slot;
  bool valid = false;
  uint16_t st = ReadOwnSlot(fb, slot, valid);
  if (st == IsamOk && valid) st = ApplyChanges(fb, slot, true);
  // A valid slot ends the call; on failure a reader gives back the own slot it just took.
  if (st != IsamOk || valid) {
    if (st != IsamOk && !forWrite) UnlockOwnSlot(fb);
    return st;
  }
  // A writer already holds the gate and every slot, so it repairs at once.
  if (forWrite) return Repair(fb, true);

  // A reader repairs only under the writer's locks.
  UnlockOwnSlot(fb);
  if (LockGate(fb) != IsamOk) return IsamReadLockBusy;
  if (LockAllSlots(fb) != IsamOk) {
    UnlockGate(fb);
    return IsamReadLockBusy;
  }
  st = Repair(fb, false);
  uint16_t released = UnlockAllSlots(fb);
  if (uint16_t gate = UnlockGate(fb); released == IsamOk) released = gate;
  if (st == IsamOk && released != IsamOk) st = IsamLockReleaseFailed;
  // The reader ends holding its own slot, as after a successful read-lock Synchronise.
  if (st == IsamOk && LockOwnSlot(fb) != IsamOk) st = IsamReadLockBusy;
  return st;
}

uint16_t Publish(FileBlock& fb) {
  if (fb.readOnly) return IsamOk;
  NetworkRecord& net = *fb.network;
  ChangeSet set;
  if (fb.saveMode) {
    // A journal that could not be undone must stay for the next node to try.
    if (fb.journal.hasEntries) return IsamJournalFailed;
    set = AllChanged(fb);  // the headers were written after each operation
  } else {
    if (!fb.modified && !net.postAll) return IsamOk;
    if (net.postAll) {
      set = AllChanged(fb);
    } else {
      set = NoChange(fb);
      SetBit(set, PendingBit(fb));
      for (int i = 0; i <= fb.keyCount; ++i) {
        // Each file whose header is still dirty or was written during this lock gets its bit, so
        // other nodes re-read only those.
        if (fb.desc[i].headerDirty || fb.desc[i].changedInLock) SetBit(set, i);
      }
    }
    if (uint16_t st = TheEngine().cache.StoreAll(fb); st != IsamOk) return st;
    for (int i = 1; i <= fb.keyCount; ++i) {
      if (!fb.desc[i].headerDirty) continue;
      if (uint16_t st = WriteIndexHeader(fb, i); st != IsamOk) return st;
    }
    if (fb.desc[0].headerDirty) {
      if (uint16_t st = WriteDataHeader(fb); st != IsamOk) return st;
    } else {
      // With a clean data header only the modified marker byte is cleared.
      static constexpr std::array<uint8_t, 1> clean{0};
      if (uint16_t st = fb.data.WriteAt(ModifiedMarkerAt, clean); st != IsamOk) return st;
    }
  }
  if (uint16_t st = PostChangeSet(fb, set); st != IsamOk) return st;
  // postAll stays set when posting fails, so the next publish posts everything.
  net.postAll = false;
  return IsamOk;
}

uint16_t ReleaseFileBlockLock(FileBlock& fb) {
  NetworkRecord& net = *fb.network;
  if (net.writeLocked) {
    // A failed publish returns with the write lock still held.
    if (uint16_t st = Publish(fb); st != IsamOk) return st;
    uint16_t st = UnlockAllSlots(fb);
    if (uint16_t gate = UnlockGate(fb); st == IsamOk) st = gate;
    net.writeLocked = false;
    fb.modified = false;
    return st == IsamOk ? IsamOk : IsamLockReleaseFailed;
  }
  if (net.readLocked) {
    net.readLocked = false;
    if (UnlockOwnSlot(fb) != IsamOk) return IsamLockReleaseFailed;
  }
  return IsamOk;
}

uint16_t ReleaseRecordLocks(FileBlock& fb) {
  uint16_t st = IsamOk;
  for (int32_t ref : fb.network->recordLocks) {
    // Every lock is tried even after a failure, and the list is emptied regardless.
    if (UnlockRegion(fb.data, static_cast<int64_t>(ref) * fb.desc[0].slotLength, 4) != IsamOk) {
      st = IsamRecordUnlockAtClose;
    }
  }
  fb.network->recordLocks.clear();
  return st;
}

}  // namespace isam
