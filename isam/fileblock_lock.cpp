#include "isam/fileblock_lock.h"

#include "isam/operation_frame.h"

namespace isam {

namespace {

// Every fileblock the engine opens today is unshared (shared opens on a
// network engine are refused at open): the locks have nothing to do.
uint16_t LockOperation(FileBlock* fb) {
  uint16_t st = BeginOperation(fb, Access::Read);
  return EndOperation(fb, st);
}

}  // namespace

uint16_t ReadLockFileBlock(FileBlock* fb) { return LockOperation(fb); }
uint16_t WriteLockFileBlock(FileBlock* fb) { return LockOperation(fb); }
uint16_t UnlockFileBlock(FileBlock* fb) { return LockOperation(fb); }

}  // namespace isam
