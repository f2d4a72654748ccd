#pragma once
// The records of the board's file database found from its data file alone,
// without trusting its indexes or a header an interrupted update left
// behind: every slot in use that no other slot continues is the first slot
// of a record, and its chain is followed with every rule checked.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "isam/fileblock_reader.h"

namespace wildcat {

struct StoredFileRecord {
  int32_t ref = 0;
  std::vector<uint8_t> bytes;  // as stored, whatever its fields claim
  std::vector<int32_t> slots;
};

struct UnreadableRecord {
  int32_t ref = 0;
  std::string fault;
  std::vector<int32_t> slots;  // as far as the chain could be followed
};

struct FileDatabaseScan {
  std::vector<StoredFileRecord> records;  // by first slot
  std::vector<UnreadableRecord> unreadable;
  std::vector<int32_t> strays;  // slots in use that belong to no record
};

// The free chain of the data file as far as it is sound.
std::unordered_set<int32_t> ReadFreeSlots(isam::FileBlockReader& reader, int32_t lastSlot);

// Scans slots 1..lastSlot; slots in `free` count as unused.
FileDatabaseScan ScanFileDatabase(isam::FileBlockReader& reader, int32_t lastSlot,
                                  const std::unordered_set<int32_t>& free);

}  // namespace wildcat
