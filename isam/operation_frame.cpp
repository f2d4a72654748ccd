#include "isam/operation_frame.h"

#include "isam/engine.h"
#include "isam/fileblock.h"
#include "isam/fileblock_sync.h"
#include "isam/isam_status.h"
#include "isam/journal.h"

namespace isam {

uint16_t BeginEngineOperation() {
  Engine& engine = TheEngine();
  engine.status = IsamOk;
  engine.dosErrorCode = 0;
  engine.dosErrorFunction = 0;
  return engine.started ? IsamOk : IsamNotStarted;
}

bool IsOpenHandle(const FileBlock* fb) {
  // Compared by address only: a closed handle must never be read.
  if (fb == nullptr) return false;
  for (const auto& open : TheEngine().openList) {
    if (open.get() == fb) return fb->stamp == ValidStamp;
  }
  return false;
}

uint16_t BeginOperation(FileBlock* fb, Access access) {
  if (uint16_t st = BeginEngineOperation(); st != IsamOk) return st;
  if (!IsOpenHandle(fb)) return IsamBadHandle;
  // A change through a read-only handle fails as DOS fails the write.
  if (access == Access::Change && fb->readOnly) {
    RecordDosError(platform::DosAccessDenied, FnWrite);
    return IsamDosError;
  }
  if (TakesLocks(*fb)) {
    NetworkRecord& net = *fb->network;
    if (access == Access::Change && !net.writeLocked) return IsamNotWriteLocked;
    if (access == Access::Read && !net.writeLocked && !net.readLocked) {
      // Another node may have changed the fileblock since this node last looked.
      uint16_t st = Synchronise(*fb, false);
      if (st != IsamOk) return st == IsamDosError ? IsamReadLockBusy : st;
      net.tempReadLock = true;
    }
  }
  return access == Access::Change ? BeginJournal(*fb) : IsamOk;
}

uint16_t EndOperation(FileBlock* fb, uint16_t status, uint16_t undone) {
  Engine& engine = TheEngine();
  if (IsOpenHandle(fb)) {
    status = EndJournal(*fb, status, undone);
    if (status == IsamDosError && (fb->network != nullptr || fb->readOnly)) {
      status = IsamSharedDosError;  // another node may hold the region
    }
    if (fb->network != nullptr && fb->network->tempReadLock) {
      fb->network->tempReadLock = false;
      if (UnlockOwnSlot(*fb) != IsamOk && status == IsamOk) status = IsamTempLockReleaseFailed;
    }
  }
  engine.status = status;
  return status;
}

}  // namespace isam
