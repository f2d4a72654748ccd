#pragma once
// The fileblock locks other nodes respect. A read lock (this node's change
// slot in the dialog file) lets the node read while others read too; a write
// lock (the gate and every change slot) shuts every other node out while
// this node changes the fileblock, and its end tells the other nodes what
// changed. A fileblock opened without Shared (or with AllReadOnly, or on an
// engine without network) has nobody to share with: every lock operation
// succeeds at once and does nothing.
#include <cstdint>

#include "isam/isam_status.h"

namespace isam {

struct FileBlock;

// Shared access for reading; also turns a write lock into a read lock.
// 10332 (busy) when a writer holds the fileblock.
EngineStatus ReadLockFileBlock(FileBlock* fb);
// Exclusive access for changing; also turns a read lock into a write lock.
// 10330 (busy) when another node holds a lock after 41 tries.
EngineStatus WriteLockFileBlock(FileBlock* fb);
// Gives up the read or write lock, publishing the changes of a write lock.
EngineStatus UnlockFileBlock(FileBlock* fb);

bool FileBlockWriteLocked(FileBlock* fb);
bool FileBlockReadLocked(FileBlock* fb);

// Record locks: the 4 bytes at r x slot length of the data file. 10335
// (busy) when another node holds record r; 10345 when the release fails.
EngineStatus LockRecord(FileBlock* fb, int32_t ref);
EngineStatus UnlockRecord(FileBlock* fb, int32_t ref);
bool RecordLocked(FileBlock* fb, int32_t ref);

}  // namespace isam
