#pragma once
// The B-trees of a fileblock's index file: order 31 (31..62 entries in every
// page but the root), with redistribution into a sibling before a split.
// Index numbers run 1..key count.
#include <cstdint>
#include <string_view>

#include "isam/isam_status.h"

namespace isam {

struct FileBlock;

// The reference of the entry with an equal key (with duplicates: the smallest
// reference among the equal keys). 10200 when there is none.
EngineStatus SearchKey(FileBlock* fb, int index, std::string_view key, int32_t& ref);
// 10125 for a key longer than the index's key length; 10230 when the entry
// exists (equal key, or with duplicates equal key and reference).
EngineStatus InsertKey(FileBlock* fb, int index, int32_t ref, std::string_view key);
// 10220 when there is no such entry.
EngineStatus RemoveKey(FileBlock* fb, int index, int32_t ref, std::string_view key);

}  // namespace isam
