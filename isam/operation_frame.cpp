#include "isam/operation_frame.h"

#include "isam/engine.h"
#include "isam/fileblock.h"
#include "isam/isam_status.h"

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
  // Shared fileblocks take the temporary read lock here, and changes need the
  // write lock; without a network record there is nothing to take.
  return IsamOk;
}

uint16_t EndOperation(FileBlock* fb, uint16_t status) {
  Engine& engine = TheEngine();
  if (status == IsamDosError && IsOpenHandle(fb) && (fb->network != nullptr || fb->readOnly)) {
    status = IsamSharedDosError;  // another node may hold the region
  }
  engine.status = status;
  return status;
}

}  // namespace isam
