#pragma once
// The order of index keys: bytes compared unsigned, a prefix before the
// longer key; equal keys of an index with duplicates ordered by reference.
#include <cstdint>
#include <string_view>

namespace isam {

// Negative, zero or positive as (a, refA) sorts before, with or after (b, refB).
int CompareKeys(std::string_view a, int32_t refA, std::string_view b, int32_t refB, bool duplicates);

}  // namespace isam
