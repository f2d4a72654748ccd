#include <vector>

#include "isam/btree.h"
#include "isam/btree_invariants.h"
#include "isam/btree_page_ops.h"
#include "isam/engine.h"
#include "isam/file_format.h"
#include "isam/isam_status.h"
#include "isam/journal.h"
#include "isam/operation_frame.h"
#include "isam/slot_storage.h"

namespace isam {

namespace {

// The 63 entries of a full page with e inserted after entry h.
std::vector<IndexEntry> WithInserted(const IndexPage& page, int h, const IndexEntry& e) {
  std::vector<IndexEntry> seq;
  seq.reserve(MaxEntries + 1);
  for (int k = 1; k <= h; ++k) seq.push_back(page.e[k]);
  seq.push_back(e);
  for (int k = h + 1; k <= page.m; ++k) seq.push_back(page.e[k]);
  return seq;
}

void Fill(IndexPage& page, const std::vector<IndexEntry>& seq, size_t from, size_t count) {
  for (size_t j = 0; j < count; ++j) page.e[j + 1] = seq[from + j];
  page.m = static_cast<uint16_t>(count);
}

// Moves entries between the full page a (at position s of its parent) and a
// sibling so that e fits, the separator rotating through the parent. False
// in `done` when the sibling is full too.
uint16_t Redistribute(Tree& t, int32_t aNo, int32_t parentNo, int s, int h, const IndexEntry& e, bool& done) {
  done = false;
  CachedPage* c = nullptr;
  if (uint16_t st = t.Get(parentNo, c); st != IsamOk) return st;
  // A parent without entries (only a damaged index has one) has no sibling.
  if (c->page.m < 1) return IsamStructureDamaged;
  const bool right = s < c->page.m;
  const int sepPos = right ? s + 1 : s;
  const int32_t bNo = c->page.Child(right ? s + 1 : s - 1);
  CachedPage* b = nullptr;
  if (uint16_t st = t.Get(bNo, b); st != IsamOk) return st;
  if (b->page.m >= MaxEntries) return IsamOk;
  CachedPage* a = nullptr;
  if (uint16_t st = t.Get(aNo, a); st != IsamOk) return st;
  if (uint16_t st = t.Touch(a, b, c); st != IsamOk) return st;

  const size_t total = static_cast<size_t>(MaxEntries) + b->page.m + 1;  // entries of a and b, and e
  const size_t keepA = (total + 1) / 2;
  const size_t keepB = total / 2;
  assert(CountOfSharedPage(keepA) && CountOfSharedPage(keepB));
  std::vector<IndexEntry> seq;
  IndexEntry sep = c->page.e[sepPos];
  if (right) {
    seq = WithInserted(a->page, h, e);
    sep.child = b->page.firstChild;
    seq.push_back(sep);
    for (int k = 1; k <= b->page.m; ++k) seq.push_back(b->page.e[k]);
    Fill(a->page, seq, 0, keepA);
    IndexEntry up = seq[keepA];
    b->page.firstChild = up.child;
    Fill(b->page, seq, keepA + 1, keepB);
    up.child = bNo;
    c->page.e[sepPos] = up;
  } else {
    for (int k = 1; k <= b->page.m; ++k) seq.push_back(b->page.e[k]);
    sep.child = a->page.firstChild;
    seq.push_back(sep);
    std::vector<IndexEntry> rest = WithInserted(a->page, h, e);
    seq.insert(seq.end(), rest.begin(), rest.end());
    Fill(b->page, seq, 0, keepB);
    IndexEntry up = seq[keepB];
    a->page.firstChild = up.child;
    Fill(a->page, seq, keepB + 1, keepA);
    up.child = aNo;
    c->page.e[sepPos] = up;
  }
  a->dirty = b->dirty = c->dirty = true;
  done = true;
  return IsamOk;
}

// Splits the full page a around its middle; the middle entry goes up.
uint16_t Split(Tree& t, int32_t aNo, int h, const IndexEntry& e, IndexEntry& up) {
  CachedPage* a = nullptr;
  if (uint16_t st = t.Get(aNo, a); st != IsamOk) return st;
  std::vector<IndexEntry> seq = WithInserted(a->page, h, e);
  CachedPage* b = nullptr;
  if (uint16_t st = t.cache.GetNew(t.fb, t.index, b); st != IsamOk) return st;
  if (uint16_t st = t.Get(aNo, a); st != IsamOk) return st;
  if (uint16_t st = t.Touch(a); st != IsamOk) return st;
  Fill(a->page, seq, 0, MinEntries);
  up = seq[MinEntries];
  b->page.firstChild = up.child;
  Fill(b->page, seq, MinEntries + 1, MinEntries);
  up.child = b->pageNo;
  assert(PageInRange(up.child, t.Desc().used));
  a->dirty = b->dirty = true;
  return IsamOk;
}

// Inserts x below page pageNo (position s in page parentNo, 0 for the root).
// handUp tells that `up` must be inserted into the caller's page.
uint16_t InsertBelow(Tree& t, int32_t pageNo, int32_t parentNo, int s, int depth, const IndexEntry& x,
                     bool& handUp, IndexEntry& up) {
  if (pageNo == 0) {
    up = x;
    handUp = true;
    return IsamOk;
  }
  if (depth >= MaxTreeDepth) return IsamStructureDamaged;
  CachedPage* node = nullptr;
  if (uint16_t st = t.Get(pageNo, node); st != IsamOk) return st;
  Probe probe = Bisect(node->page, x.Key(), x.ref, t.Desc().duplicates);
  if (probe.equal) return IsamDuplicateKey;
  const int h = probe.h;
  assert(h >= 0 && h <= node->page.m);
  // Below a leaf's gap the key itself comes back to go in here.
  [[maybe_unused]] const bool keyItself = node->page.Child(h) == 0;
  IndexEntry e;
  if (uint16_t st = InsertBelow(t, node->page.Child(h), pageNo, h, depth + 1, x, handUp, e); st != IsamOk || !handUp) {
    return st;
  }
  if (uint16_t st = t.Get(pageNo, node); st != IsamOk) return st;
  IndexPage& a = node->page;
  if (a.m < MaxEntries) {
    if (uint16_t st = t.Touch(node); st != IsamOk) return st;
    for (int k = a.m; k > h; --k) a.e[k + 1] = a.e[k];
    a.e[h + 1] = e;
    ++a.m;
    assert(CountWithinPage(a));
    assert(!keyItself || InOrderAround(a, h + 1, t.Desc().duplicates));
    node->dirty = true;
    handUp = false;
    return IsamOk;
  }
  if (parentNo != 0) {
    bool done = false;
    if (uint16_t st = Redistribute(t, pageNo, parentNo, s, h, e, done); st != IsamOk) return st;
    if (done) {
      handUp = false;
      return IsamOk;
    }
  }
  return Split(t, pageNo, h, e, up);
}

uint16_t Insert(FileBlock& fb, int index, int32_t ref, std::string_view key) {
  if (uint16_t st = CheckIndexNumber(fb, index); st != IsamOk) return st;
  Tree t{fb, index, TheEngine().cache};
  FileDescriptor& d = t.Desc();
  if (key.size() > d.keyLength) return IsamKeyTooLong;
  d.path.valid = false;
  if (uint16_t st = MarkModified(fb); st != IsamOk) return st;

  IndexEntry x;
  x.ref = ref;
  x.SetKey(key);
  bool handUp = false;
  IndexEntry up;
  if (uint16_t st = InsertBelow(t, d.root, 0, 0, 0, x, handUp, up); st != IsamOk || !handUp) return st;
  // The root split (or the tree was empty): a new root of one entry.
  CachedPage* root = nullptr;
  if (uint16_t st = t.cache.GetNew(fb, index, root); st != IsamOk) return st;
  root->page.m = 1;
  root->page.firstChild = d.root;
  root->page.e[1] = up;
  assert(PageInRange(root->pageNo, d.used) && ChildInRange(d.root, d.used) && ChildInRange(up.child, d.used));
  root->dirty = true;
  if (uint16_t st = BeforeHeaderChange(fb, index); st != IsamOk) return st;
  d.root = root->pageNo;
  d.headerDirty = true;
  return IsamOk;
}

}  // namespace

EngineStatus InsertKey(FileBlock* fb, int index, int32_t ref, std::string_view key) {
  uint16_t st = BeginOperation(fb, Access::Change);
  if (st == IsamOk) st = Insert(*fb, index, ref, key);
  return EndOperation(fb, st, IsamInsertKeyUndone);
}

}  // namespace isam
