/*
 * Implements the fileblock and record lock calls on the gate, change-slot and region-lock
 * primitives. Each public call runs between BeginOperation and EndOperation and does nothing when
 * the fileblock takes no locks. A read lock is this node's own change slot and a write lock is the
 * gate plus the whole node area; moving between them keeps the gate held, so no other writer gets
 * in. Record locks are 4-byte regions of the data file listed in the network record's recordLocks.
 */
#include "isam/fileblock_lock.h"

#include <algorithm>

#include "isam/fileblock.h"
#include "isam/fileblock_sync.h"
#include "isam/isam_status.h"
#include "isam/journal.h"
#include "isam/operation_frame.h"
#include "isam/region_lock.h"

namespace isam {

namespace {

uint16_t ReadLock(FileBlock& fb) {
  NetworkRecord& net = *fb.network;
  if (net.readLocked) return IsamOk;
  if (!net.writeLocked) {
    // Synchronise takes the own slot and reads it; a DOS error there is reported as the read lock
    // being busy.
    uint16_t st = Synchronise(fb, false);
    if (st == IsamDosError) return IsamReadLockBusy;
    if (st == IsamOk) net.readLocked = true;
    return st;
  }
  // Downgrading first publishes this lock's changes so readers see them.
  if (uint16_t st = Publish(fb); st != IsamOk) return st;
  // The gate keeps writers out while the all-slots lock shrinks to our own slot.
  uint16_t st = UnlockAllSlots(fb);
  if (uint16_t own = LockOwnSlot(fb); st == IsamOk) st = own;
  if (uint16_t gate = UnlockGate(fb); st == IsamOk) st = gate;
  net.writeLocked = false;
  net.readLocked = true;
  fb.modified = false;
  return st == IsamOk ? IsamOk : IsamLockReleaseFailed;
}

uint16_t WriteLock(FileBlock& fb) {
  NetworkRecord& net = *fb.network;
  if (net.writeLocked) return IsamOk;
  if (net.readLocked) {
    // Upgrading takes the gate before giving up the own slot; when not every slot can be locked
    // the own slot is taken back, and a failed retake is reported as a release failure.
    if (LockGate(fb) != IsamOk) return IsamWriteLockBusy;
    UnlockOwnSlot(fb);
    if (LockAllSlots(fb) != IsamOk) {
      uint16_t back = LockOwnSlot(fb);
      UnlockGate(fb);
      return back == IsamOk ? IsamWriteLockBusy : IsamLockReleaseFailed;
    }
    net.readLocked = false;
  } else {
    if (LockGate(fb) != IsamOk) return IsamWriteLockBusy;
    if (LockAllSlots(fb) != IsamOk) {
      UnlockGate(fb);
      return IsamWriteLockBusy;
    }
    // A fresh write lock re-reads what other nodes changed; an upgrade skips this, since while
    // this node held its own slot no other writer could lock every slot.
    if (uint16_t st = Synchronise(fb, true); st != IsamOk) {
      UnlockAllSlots(fb);
      UnlockGate(fb);
      return st;
    }
  }
  net.writeLocked = true;
  if (fb.saveMode) {
    // The node area gives way to this lock's journal; the unlock writes it anew.
    if (uint16_t st = TruncateJournal(fb); st != IsamOk) {
      ReleaseFileBlockLock(fb);
      return st;
    }
  }
  // changedInLock restarts with each write lock, so Publish names only the headers written under
  // this one.
  for (FileDescriptor& d : fb.desc) d.changedInLock = false;
  return IsamOk;
}

using LockStep = uint16_t (*)(FileBlock&);

uint16_t LockOperation(FileBlock* fb, LockStep step) {
  uint16_t st = BeginOperation(fb, Access::Query);
  if (st == IsamOk && TakesLocks(*fb)) st = step(*fb);
  return EndOperation(fb, st);
}

bool Query(FileBlock* fb, bool (*ask)(const NetworkRecord&)) {
  return IsOpenHandle(fb) && TakesLocks(*fb) && ask(*fb->network);
}

// Record 3 with 100-byte slots locks bytes 300 to 303.
int64_t RecordOffset(const FileBlock& fb, int32_t ref) { return static_cast<int64_t>(ref) * fb.desc[0].slotLength; }

}  // namespace

EngineStatus ReadLockFileBlock(FileBlock* fb) { return LockOperation(fb, ReadLock); }
EngineStatus WriteLockFileBlock(FileBlock* fb) { return LockOperation(fb, WriteLock); }
EngineStatus UnlockFileBlock(FileBlock* fb) { return LockOperation(fb, ReleaseFileBlockLock); }

bool FileBlockWriteLocked(FileBlock* fb) {
  return Query(fb, [](const NetworkRecord& net) { return net.writeLocked; });
}
bool FileBlockReadLocked(FileBlock* fb) {
  return Query(fb, [](const NetworkRecord& net) { return net.readLocked; });
}

bool RecordLocked(FileBlock* fb, int32_t ref) {
  if (!IsOpenHandle(fb) || !TakesLocks(*fb)) return false;
  const auto& locks = fb->network->recordLocks;
  return std::find(locks.begin(), locks.end(), ref) != locks.end();
}

EngineStatus LockRecord(FileBlock* fb, int32_t ref) {
  uint16_t st = BeginOperation(fb, Access::Query);
  if (st == IsamOk && TakesLocks(*fb) && !RecordLocked(fb, ref)) {
    // Only slots 1 to used can be locked; slot 0 holds the header.
    if (ref < 1 || ref > fb->desc[0].used) {
      st = IsamSlotZeroWrite;
    } else if (LockRegion(fb->data, RecordOffset(*fb, ref), 4) != IsamOk) {
      st = IsamRecordLockBusy;
    } else {
      fb->network->recordLocks.push_back(ref);
    }
  }
  return EndOperation(fb, st);
}

EngineStatus UnlockRecord(FileBlock* fb, int32_t ref) {
  uint16_t st = BeginOperation(fb, Access::Query);
  if (st == IsamOk && RecordLocked(fb, ref)) {
    // The ref leaves the list even when the region unlock fails.
    std::erase(fb->network->recordLocks, ref);
    if (UnlockRegion(fb->data, RecordOffset(*fb, ref), 4) != IsamOk) st = IsamRecordUnlockFailed;
  }
  return EndOperation(fb, st);
}

}  // namespace isam
