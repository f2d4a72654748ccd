#pragma once
// Inside the multi-node locks: the lock regions of the dialog file, the
// synchronisation with the changes other nodes posted, and publishing this
// node's changes at the end of a write lock.
#include <cstdint>

#include "isam/fileblock.h"

namespace isam {

// A shared fileblock not opened all-read-only takes locks.
inline bool TakesLocks(const FileBlock& fb) { return fb.network != nullptr && !fb.network->allReadOnly; }

uint16_t LockGate(FileBlock& fb);        // 3 tries
uint16_t UnlockGate(FileBlock& fb);
uint16_t LockAllSlots(FileBlock& fb);    // 41 tries
uint16_t UnlockAllSlots(FileBlock& fb);
uint16_t LockOwnSlot(FileBlock& fb);     // 2 tries
uint16_t UnlockOwnSlot(FileBlock& fb);

// Brings the cached headers and pages up to date with the node's change
// slot. For a read lock the own slot is taken first (and kept); a write lock
// already holds all slots. A node area that is missing (a journal left
// behind, or none yet) is repaired under the gate and all slots.
uint16_t Synchronise(FileBlock& fb, bool forWrite);
// End of a write lock: stores this node's changes and posts the change set
// to every other node.
uint16_t Publish(FileBlock& fb);

// The whole unlock (write or read lock), as UnlockFileBlock does it.
uint16_t ReleaseFileBlockLock(FileBlock& fb);
// Every record lock of the fileblock (close).
uint16_t ReleaseRecordLocks(FileBlock& fb);

}  // namespace isam
