#pragma once
// A fileblock: a data file of fixed slots, an index file holding all its
// B-trees, and a dialog file for multi-node use, opened and closed as one.
// Callers hold a FileBlock* as an opaque handle; the engine owns it.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "isam/file_format.h"
#include "isam/index_page.h"
#include "isam/isam_file.h"

namespace isam {

constexpr uint32_t ValidStamp = 0x56544642;  // stamp of an open fileblock

struct PathStep {
  int32_t page = 0;
  uint8_t item = 0;  // entry found, or the gap after entry `item` descended from
};

struct SearchPath {
  std::array<PathStep, MaxTreeDepth> steps{};
  uint8_t depth = 0;
  bool valid = false;
};

// Per file number: 0 = data file, 1..n = index n. The first five fields
// mirror the file's header.
struct FileDescriptor {
  int32_t firstFree = -1;
  int32_t freeCount = 0;
  int32_t used = 0;
  int32_t slotLength = 0;  // bytes per data slot, or per index page
  int32_t root = 0;
  bool duplicates = false;
  bool headerDirty = false;
  bool takenFromChain = false;
  uint8_t keyLength = 0;
  int64_t base = 0;  // offset of this index's column in the index file
  SearchPath path;
  int32_t spare = 0;
  // The header or a page of this file changed (or the header was written)
  // since the write lock began: other nodes must re-read it.
  bool changedInLock = false;
};

// Multi-node state of a shared fileblock.
struct NetworkRecord {
  bool writeLocked = false;
  bool readLocked = false;
  bool tempReadLock = false;  // taken by the current operation only
  bool allReadOnly = false;   // nothing is locked at all
  bool resyncAll = false;     // applying changes failed: re-read everything next time
  bool postAll = false;       // post everything-changed at the next unlock
  int slotBytes = 0;          // S: bytes of one node's change slot
  int64_t allSlotsLength = 0;
  std::vector<int32_t> recordLocks;  // data references this node holds locked
};

// A record rewritten in save mode. Its new continuation chain lies in slots
// that were free; its first slot takes the new bytes only once everything
// else the change made is on disk, and its old chain is freed after that.
struct RecordSwitch {
  int32_t ref = 0;
  std::vector<uint8_t> image;  // the first slot's new bytes
  // Slots of the new chain: those taken from the free chain are written
  // only once the journal holding their links is on disk; the commit's
  // note covers them all.
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> laterSlots;
  std::vector<int32_t> oldChain;
};

// The save-mode journal of the change running now: one operation, or an
// update made of several (BeginUpdate).
struct JournalState {
  bool active = false;       // a change in save mode is running
  int64_t end = 1;           // dialog file offset of the next entry
  bool hasEntries = false;
  bool uncommitted = false;  // entries written since the last commit
  std::set<std::pair<int, int32_t>> pages;  // (index, page) already journaled
  std::vector<bool> headers;                // per file number
  bool inUpdate = false;         // an update of several operations is open
  uint16_t updateFailed = 0;     // the update was undone with this status
  uint64_t changes = 0;          // changes made since the journal began
  uint64_t changesBefore = 0;    // ... when the current operation began
  std::optional<RecordSwitch> pendingSwitch;
};

struct FileBlock {
  uint32_t stamp = 0;
  IsamFile data;
  IsamFile index;
  IsamFile dialog;
  uint8_t keyCount = 0;
  int64_t superPageLength = 0;
  int32_t superPagesInUse = 0;
  std::vector<FileDescriptor> desc;  // 0..keyCount
  bool modified = false;
  bool readOnly = false;
  bool saveMode = false;
  std::unique_ptr<NetworkRecord> network;  // present when opened shared
  JournalState journal;

  // Position of page n of index i in the index file.
  int64_t PagePosition(int i, int32_t n) const { return desc[i].base + n * superPageLength; }
};

// Opens an existing fileblock. Name: "PATH\NAME" or "DATAPART;INDEXPART";
// the extensions become DAT, IX and DIA. Null on failure (see IsamStatus()).
FileBlock* OpenFileBlock(std::string_view name, bool readOnly, bool allReadOnly, bool saveMode, bool shared);
uint16_t CloseFileBlock(FileBlock* fb);

// The three file names of a fileblock name.
struct FileBlockNames {
  std::string data, index, dialog;
};
FileBlockNames SplitFileBlockName(std::string_view name);

}  // namespace isam

namespace isam {

// Closes an open fileblock (the steps after the frame's checks). With force
// the files are closed even when writing back failed (engine stop).
uint16_t CloseOpenFileBlock(FileBlock& fb, bool force);

}  // namespace isam
