#include "isam/btree.h"
#include "isam/btree_page_ops.h"
#include "isam/engine.h"
#include "isam/isam_status.h"
#include "isam/operation_frame.h"

namespace isam {

namespace {

uint16_t PushStep(SearchPath& path, int32_t page, int item) {
  if (path.depth >= MaxTreeDepth) return IsamStructureDamaged;  // deeper than any sound tree: a loop
  path.steps[path.depth++] = PathStep{page, static_cast<uint8_t>(item)};
  return IsamOk;
}

// Descends from the root recording the path; found tells whether an equal
// entry ended it.
uint16_t Descend(Tree& t, std::string_view key, int32_t ref, bool& found, int32_t& foundRef) {
  SearchPath& path = t.Desc().path;
  path = SearchPath{};
  found = false;
  int32_t page = t.Desc().root;
  while (page != 0) {
    CachedPage* node = nullptr;
    if (uint16_t st = t.Get(page, node); st != IsamOk) return st;
    Probe probe = Bisect(node->page, key, ref, t.Desc().duplicates);
    if (probe.equal) {
      foundRef = node->page.e[probe.h + 1].ref;
      found = true;
      if (uint16_t st = PushStep(path, page, probe.h + 1); st != IsamOk) return st;
      break;
    }
    if (uint16_t st = PushStep(path, page, probe.h); st != IsamOk) return st;
    page = node->page.Child(probe.h);
  }
  path.valid = true;
  return IsamOk;
}

// Steps the path from the gap where a search ended (below entry `item` of
// its last page, with no child there) to the next entry in key order.
uint16_t NextKey(Tree& t, IndexEntry& entry) {
  SearchPath& path = t.Desc().path;
  if (!path.valid) return IsamNoSearchPath;
  while (path.depth > 0) {
    PathStep& step = path.steps[path.depth - 1];
    CachedPage* node = nullptr;
    if (uint16_t st = t.Get(step.page, node); st != IsamOk) return st;
    if (step.item + 1 <= node->page.m) {
      ++step.item;
      entry = node->page.e[step.item];
      return IsamOk;
    }
    --path.depth;  // past this page's last entry: on to the parent's next
  }
  path.valid = false;
  return IsamEndOfIndex;
}

uint16_t Search(FileBlock& fb, int index, std::string_view key, int32_t& ref) {
  if (uint16_t st = CheckIndexNumber(fb, index); st != IsamOk) return st;
  Tree t{fb, index, TheEngine().cache};
  bool found = false;
  if (uint16_t st = Descend(t, key, 0, found, ref); st != IsamOk) return st;
  if (found) return IsamOk;
  if (!t.Desc().duplicates) return IsamKeyNotFound;
  // Equal keys sort by reference: the search for reference 0 stops just
  // before the first of them.
  IndexEntry next;
  uint16_t st = NextKey(t, next);
  if (st == IsamEndOfIndex) return IsamKeyNotFound;
  if (st != IsamOk) return st;
  if (next.Key() != key) return IsamKeyNotFound;
  ref = next.ref;
  return IsamOk;
}

}  // namespace

EngineStatus SearchKey(FileBlock* fb, int index, std::string_view key, int32_t& ref) {
  uint16_t st = BeginOperation(fb, Access::Read);
  if (st == IsamOk) st = Search(*fb, index, key, ref);
  return EndOperation(fb, st);
}

}  // namespace isam
