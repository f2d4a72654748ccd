#pragma once
// The fileblock locks other nodes respect. A fileblock opened without
// Shared (or with AllReadOnly, or on an engine without network) has nobody
// to share with: every lock operation succeeds at once and does nothing.
#include <cstdint>

namespace isam {

struct FileBlock;

uint16_t ReadLockFileBlock(FileBlock* fb);
uint16_t WriteLockFileBlock(FileBlock* fb);
uint16_t UnlockFileBlock(FileBlock* fb);

}  // namespace isam
