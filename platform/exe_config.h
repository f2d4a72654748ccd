#pragma once
// A data block stored inside an executable file, found by a marker. The block
// is replaced by writing a whole new copy of the file beside it and renaming
// that over the original: the system refuses writes into a running
// executable but allows the rename, and a crash never leaves half a block.
#include <cstdint>
#include <span>
#include <string>

namespace platform {

enum class BlockStoreOutcome {
  Stored,
  NotLocated,   // file missing, unreadable, read-only, folder not writable, or no marker
  WriteFailed,  // writing, flushing or renaming the copy failed
};

struct BlockStoreResult {
  BlockStoreOutcome Outcome = BlockStoreOutcome::Stored;
  uint16_t DosError = 0;  // the file-system error behind a failure
};

// Writes block at the last occurrence of marker in the file hostPath. The
// file keeps its mode, owner and time stamps. Its size stays the same unless
// the last marker lies closer to the end than the block is long.
BlockStoreResult StoreBlockAtLastMarker(const std::string& hostPath, std::span<const uint8_t> marker,
                                        std::span<const uint8_t> block);

// Host path of the running executable; still the file's name after the file
// has been replaced by a store.
std::string OwnExecutableHostPath();

}  // namespace platform
