#pragma once
// The network driver's lock primitives: byte-range locks on a file of a
// fileblock that never wait. Network type 0 (single user) grants every lock
// at once; every other type uses the host's region locks, which other nodes'
// processes respect.
#include <cstdint>

#include "isam/isam_file.h"

namespace isam {

// 10140 (with the DOS error recorded) when the lock is refused.
uint16_t LockRegion(IsamFile& file, int64_t offset, int64_t length);
uint16_t UnlockRegion(IsamFile& file, int64_t offset, int64_t length);

// Tries up to `tries` times, waiting 50 ms after each refusal.
uint16_t LockRegionRetrying(IsamFile& file, int64_t offset, int64_t length, int tries);

// How the wait between tries is spent; the default sleeps. Tests put in their own.
using LockRetryWait = void (*)(int milliseconds);
void SetLockRetryWait(LockRetryWait wait);  // nullptr: sleep again

constexpr int GateTries = 3;
constexpr int AllSlotsTries = 41;
constexpr int OwnSlotTries = 2;

}  // namespace isam
