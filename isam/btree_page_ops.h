#pragma once
// Pieces shared by the search, insert and remove of the B-tree code.
#include <cstdint>
#include <string_view>

#include "isam/fileblock.h"
#include "isam/index_page.h"
#include "isam/page_cache.h"

namespace isam {

// One index of one fileblock, as the tree operations see it.
struct Tree {
  FileBlock& fb;
  int index;
  PageCache& cache;

  FileDescriptor& Desc() { return fb.desc[index]; }
  uint16_t Get(int32_t page, CachedPage*& out) { return cache.Get(fb, index, page, out); }
  // Before a cached page is changed: the journal keeps its old image.
  uint16_t Touch(CachedPage* page);
  uint16_t Touch(CachedPage* a, CachedPage* b, CachedPage* c);
};

// Result of the bisection over a page: entries 1..h sort before the key;
// when equal, entry k = h + 1 is the equal entry.
struct Probe {
  int h = 0;
  bool equal = false;
};
Probe Bisect(const IndexPage& page, std::string_view key, int32_t ref, bool duplicates);

// 10164 unless 1 <= index <= key count.
uint16_t CheckIndexNumber(const FileBlock& fb, int index);

}  // namespace isam
