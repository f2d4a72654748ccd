/*
 * Turns the file handle's byte-range locks into engine statuses and adds a retry loop. With
 * network type 0 the handle is never called. A refusal records the DOS error under FnLock for
 * locking and FnLock+1 for unlocking, then returns IsamDosError. The wait between tries goes
 * through a replaceable function pointer.
 */
#include "isam/region_lock.h"

#include <chrono>
#include <thread>

#include "isam/engine.h"
#include "isam/isam_status.h"

namespace isam {

namespace {

constexpr int RetryWaitMs = 50;

// A steady clock: no trouble at midnight.
void Sleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// A function-local static: it is set to Sleep on first use and changed later only by
// SetLockRetryWait.
LockRetryWait& Wait() {
  static LockRetryWait wait = Sleep;
  return wait;
}

bool SingleUser() { return TheEngine().networkType == 0; }

}  // namespace

uint16_t LockRegion(IsamFile& file, int64_t offset, int64_t length) {
  if (SingleUser()) return IsamOk;
  uint16_t err = file.handle.Lock(offset, length);
  if (err == platform::DosOk) return IsamOk;
  RecordDosError(err, FnLock);
  return IsamDosError;
}

uint16_t UnlockRegion(IsamFile& file, int64_t offset, int64_t length) {
  if (SingleUser()) return IsamOk;
  uint16_t err = file.handle.Unlock(offset, length);
  if (err == platform::DosOk) return IsamOk;
  RecordDosError(err, static_cast<uint16_t>(FnLock + 1));
  return IsamDosError;
}

// A null wait puts Sleep back.
void SetLockRetryWait(LockRetryWait wait) { Wait() = wait != nullptr ? wait : Sleep; }

// The wait comes only between tries. With GateTries (3) there are at most two waits, 100 ms in
// all. With tries of 0 or less nothing is tried and IsamDosError is returned.
uint16_t LockRegionRetrying(IsamFile& file, int64_t offset, int64_t length, int tries) {
  uint16_t st = IsamDosError;
  for (int attempt = 0; attempt < tries; ++attempt) {
    if (attempt > 0) Wait()(RetryWaitMs);
    st = LockRegion(file, offset, length);
    if (st == IsamOk) return IsamOk;
  }
  return st;
}

}  // namespace isam
