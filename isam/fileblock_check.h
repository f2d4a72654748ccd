#pragma once
// The soundness check of a fileblock: headers, free chains, the shape of
// every B-tree, every index reference pointing at a data slot in use, and
// the journal a dialog file may hold. What the records mean and which keys
// they must have belongs to their owner (the board's file database check).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace isam {

struct CheckReport {
  std::vector<std::string> faults;  // empty: the fileblock is sound
  int64_t slotsInUse = 0;
  std::vector<int64_t> keysPerIndex;  // 1..key count (entry 0 unused)
  std::vector<int> treeHeight;        // 1..key count
  std::vector<int32_t> freeSlots;     // the data file's free chain as far as it is sound
};

// Reads the fileblock's files directly (engine not needed, files never
// changed). At most maxFaults faults are listed; the last one says so when
// more were found.
CheckReport CheckFileBlock(std::string_view name, size_t maxFaults = 200);

}  // namespace isam
