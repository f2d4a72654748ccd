#pragma once
// Creating an empty fileblock: the board creates its own, so this serves the
// sysop tool, tests and demonstrations. The engine itself never creates files.
#include <cstdint>
#include <string_view>
#include <vector>

#include "isam/isam_status.h"

namespace isam {

struct IndexSpec {
  int keyLength = 0;  // 1..30
  bool duplicates = false;
};

// Writes NAME.DAT (header slot only) and, with indexes, NAME.IX (the header
// super-page). Engine status codes: 10060, 10120 or 10175 for impossible
// arguments, the file errors otherwise. Works without StartIsam.
EngineStatus CreateFileBlock(std::string_view name, int32_t slotLength, const std::vector<IndexSpec>& indexes);

}  // namespace isam
