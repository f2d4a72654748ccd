/*
 * Bisects an index page for a key and reference, journals pages before a tree change, and checks
 * index numbers for the search, insert and remove code.
 */
#include "isam/btree_page_ops.h"

#include "isam/isam_status.h"
#include "isam/journal.h"
#include "isam/key_order.h"

namespace isam {

// An equal entry moves both bounds, so l ends at h + 2; with keys B, D, F and key D, h = 1 and l =
// 3.
Probe Bisect(const IndexPage& page, std::string_view key, int32_t ref, bool duplicates) {
  int l = 1;
  int h = page.m;
  while (l <= h) {
    int k = (l + h) / 2;
    int c = CompareKeys(key, ref, page.e[k].Key(), page.e[k].ref, duplicates);
    if (c <= 0) h = k - 1;
    if (c >= 0) l = k + 1;
  }
  return Probe{h, l - h == 2};
}

uint16_t Tree::Touch(CachedPage* page) { return BeforePageChange(fb, *page); }

uint16_t Tree::Touch(CachedPage* a, CachedPage* b, CachedPage* c) {
  if (uint16_t st = Touch(a); st != IsamOk) return st;
  if (uint16_t st = Touch(b); st != IsamOk) return st;
  return Touch(c);
}

uint16_t CheckIndexNumber(const FileBlock& fb, int index) {
  return index < 1 || index > fb.keyCount ? IsamBadKeyNumber : IsamOk;
}

}  // namespace isam
