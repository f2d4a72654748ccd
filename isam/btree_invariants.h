#pragma once
// The rules the B-tree code keeps, asserted where a page is changed (debug
// and test builds; NDEBUG leaves them out). Each holds whatever the index
// file held: a damaged page is refused when read or left as it was, so no
// input can make one of these fail, only a fault of the code.
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "isam/file_format.h"
#include "isam/index_page.h"
#include "isam/key_order.h"

namespace isam {

// The entries a page holds fit on it.
inline bool CountWithinPage(const IndexPage& page) { return page.m <= MaxEntries; }

// A page filled by a split or by sharing out with a sibling is at least
// half full and fits.
inline bool CountOfSharedPage(size_t m) {
  return m >= static_cast<size_t>(MinEntries) && m <= static_cast<size_t>(MaxEntries);
}

// Entry k sorts after entry k - 1 and before entry k + 1.
inline bool InOrderAround(const IndexPage& page, int k, bool duplicates) {
  const IndexEntry& e = page.e[k];
  if (k > 1 && CompareKeys(page.e[k - 1].Key(), page.e[k - 1].ref, e.Key(), e.ref, duplicates) >= 0) return false;
  if (k < page.m && CompareKeys(e.Key(), e.ref, page.e[k + 1].Key(), page.e[k + 1].ref, duplicates) >= 0) {
    return false;
  }
  return true;
}

// A page of an index whose highest page is `used`; 0 is no page.
inline bool PageInRange(int32_t n, int32_t used) { return n >= 1 && n <= used; }
inline bool ChildInRange(int32_t n, int32_t used) { return n == 0 || PageInRange(n, used); }

}  // namespace isam
