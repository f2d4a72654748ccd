/*
 * Orders two keys by their bytes as unsigned values, a prefix first, and breaks a tie by reference
 * only for an index with duplicates.
 */
#include "isam/key_order.h"

#include <algorithm>

namespace isam {

int CompareKeys(std::string_view a, int32_t refA, std::string_view b, int32_t refB, bool duplicates) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto x = static_cast<uint8_t>(a[i]);
    auto y = static_cast<uint8_t>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // Without duplicates, equal keys compare equal whatever their references.
  if (!duplicates || refA == refB) return 0;
  return refA < refB ? -1 : 1;
}

}  // namespace isam
