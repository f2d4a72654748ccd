/*
 * BeginUpdate and EndUpdate each run inside the operation frame. Only in save mode does beginning
 * mark the journal as in an update and clear its failure status. Ending calls FinishUpdate only
 * while an update is open.
 */
#include "isam/update_scope.h"

#include "isam/fileblock.h"
#include "isam/isam_status.h"
#include "isam/journal.h"
#include "isam/operation_frame.h"

namespace isam {

EngineStatus BeginUpdate(FileBlock* fb) {
  uint16_t st = BeginOperation(fb, Access::Change);
  if (st == IsamOk && fb->saveMode) {
    fb->journal.inUpdate = true;
    fb->journal.updateFailed = IsamOk;
  }
  return EndOperation(fb, st);
}

EngineStatus EndUpdate(FileBlock* fb) {
  uint16_t st = BeginOperation(fb, Access::Query);
  if (st == IsamOk && fb->journal.inUpdate) st = FinishUpdate(*fb);
  return EndOperation(fb, st);
}

}  // namespace isam
