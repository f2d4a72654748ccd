/*
 * Removes a key and reference from one index of a fileblock and refills any page that falls to 30
 * entries or fewer. RemoveBelow descends by bisection; a match in a leaf is dropped, and one above
 * a leaf is overwritten by its predecessor, taken from the rightmost leaf of its left subtree.
 * Each level hands its shortPage flag back up to Underflow, which borrows from a sibling or merges
 * with it. Remove then lets an emptied root give way to its only child.
 */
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

constexpr int ShortPage = MinEntries - 1;  // a page is short at 30 entries or fewer

// The removed entry's child pointer goes with it, so callers remove only leaf entries or a
// separator whose child page is being freed.
void RemoveEntry(IndexPage& page, int k) {
  for (int j = k; j < page.m; ++j) page.e[j] = page.e[j + 1];
  --page.m;
}

// Page a (child s of page c) became short: borrow from a sibling, or merge
// with it. shortPage tells whether c became short in turn.
uint16_t Underflow(Tree& t, int32_t cNo, int32_t aNo, int s, bool& shortPage) {
  CachedPage* c = nullptr;
  if (uint16_t st = t.Get(cNo, c); st != IsamOk) return st;
  const int mc = c->page.m;
  // A parent without entries (only a damaged index has one) has no sibling
  // to share with.
  if (mc < 1) return IsamStructureDamaged;
  // The right sibling is used unless a is c's last child.
  const bool right = s < mc;
  const int32_t bNo = c->page.Child(right ? s + 1 : s - 1);
  CachedPage* b = nullptr;
  if (uint16_t st = t.Get(bNo, b); st != IsamOk) return st;
  CachedPage* a = nullptr;
  if (uint16_t st = t.Get(aNo, a); st != IsamOk) return st;
  // All three pages are journaled before any entry moves; the first failing Touch stops the call.
  if (uint16_t st = t.Touch(a, b, c); st != IsamOk) return st;
  IndexPage& A = a->page;
  IndexPage& B = b->page;
  IndexPage& C = c->page;
  const int na = A.m;  // 30 in a sound tree
  assert(na <= ShortPage);
  a->dirty = b->dirty = c->dirty = true;
  CachedPage* emptied = nullptr;

  if (right) {
    const int mb = B.m;
    // Half the surplus over 30 moves; with mb = 40, k = 5: A takes the separator and B.e[1..4],
    // B.e[5] goes up, and both pages end at 35.
    const int k = (mb - ShortPage) / 2;
    A.e[na + 1] = C.e[s + 1];
    A.e[na + 1].child = B.firstChild;
    if (k > 0) {
      for (int j = 1; j <= k - 1; ++j) A.e[na + 1 + j] = B.e[j];
      IndexEntry sep = B.e[k];
      B.firstChild = sep.child;
      sep.child = bNo;
      C.e[s + 1] = sep;
      for (int j = 1; j <= mb - k; ++j) B.e[j] = B.e[j + k];
      B.m = static_cast<uint16_t>(mb - k);
      A.m = static_cast<uint16_t>(na + k);
      assert(CountWithinPage(A) && CountWithinPage(B));
      shortPage = false;
      return IsamOk;
    }
    // k is 0 when B holds 30 or 31 entries: A takes the separator and all of B (at most 30 + 1 +
    // 31 = 62), and c's separator, whose child is b, is removed.
    for (int j = 1; j <= mb; ++j) A.e[na + 1 + j] = B.e[j];
    A.m = static_cast<uint16_t>(na + 1 + mb);
    assert(CountWithinPage(A));
    RemoveEntry(C, s + 1);
    emptied = b;
  } else {
    // mb counts B's entries plus the separator; with B.m = 40, k = 5: A shifts right by 5, the
    // separator lands at A.e[5], B.e[37..40] fill A.e[1..4], B.e[36] goes up, and both end at 35.
    int mb = B.m + 1;
    const int k = (mb - MinEntries) / 2;
    if (k > 0) {
      for (int j = na; j >= 1; --j) A.e[j + k] = A.e[j];
      A.e[k] = C.e[s];
      A.e[k].child = A.firstChild;
      mb -= k;
      for (int j = 1; j <= k - 1; ++j) A.e[j] = B.e[mb + j];
      A.firstChild = B.e[mb].child;
      IndexEntry sep = B.e[mb];
      sep.child = aNo;
      C.e[s] = sep;
      B.m = static_cast<uint16_t>(mb - 1);
      A.m = static_cast<uint16_t>(na + k);
      assert(CountWithinPage(A) && CountWithinPage(B));
      shortPage = false;
      return IsamOk;
    }
    // B takes the separator and then all of A; c's entry s, whose child is a, is removed.
    B.e[mb] = C.e[s];
    B.e[mb].child = A.firstChild;
    for (int j = 1; j <= na; ++j) B.e[mb + j] = A.e[j];
    B.m = static_cast<uint16_t>(mb + na);
    assert(CountWithinPage(B));
    RemoveEntry(C, s);
    emptied = a;
  }
  // c may now be short in turn; the caller one level up deals with it, and Remove handles a root
  // left empty.
  shortPage = C.m <= ShortPage;
  return t.cache.Free(*emptied);
}

// Moves the last entry of the rightmost leaf below page q into entry k of
// page target (keeping that entry's child).
uint16_t TakePredecessor(Tree& t, int32_t q, int32_t target, int k, int depth, bool& shortPage) {
  if (depth >= MaxTreeDepth) return IsamStructureDamaged;
  CachedPage* node = nullptr;
  if (uint16_t st = t.Get(q, node); st != IsamOk) return st;
  const int m = node->page.m;
  if (m < 1) return IsamStructureDamaged;
  // The descent follows the last child; that child is q's last, so Underflow refills it from its
  // left sibling.
  if (int32_t child = node->page.Child(m); child != 0) {
    if (uint16_t st = TakePredecessor(t, child, target, k, depth + 1, shortPage); st != IsamOk) return st;
    return shortPage ? Underflow(t, q, child, m, shortPage) : IsamOk;
  }
  IndexEntry last = node->page.e[m];
  if (uint16_t st = t.Touch(node); st != IsamOk) return st;
  --node->page.m;
  node->dirty = true;
  shortPage = node->page.m <= ShortPage;
  CachedPage* into = nullptr;
  if (uint16_t st = t.Get(target, into); st != IsamOk) return st;
  if (uint16_t st = t.Touch(into); st != IsamOk) return st;
  // The predecessor keeps the target's child pointer, so the subtree on its right stays attached.
  last.child = into->page.e[k].child;
  into->page.e[k] = last;
  into->dirty = true;
  return IsamOk;
}

uint16_t RemoveBelow(Tree& t, int32_t pageNo, int depth, const IndexEntry& x, bool& shortPage) {
  if (pageNo == 0) return IsamRemoveKeyNotFound;
  if (depth >= MaxTreeDepth) return IsamStructureDamaged;
  CachedPage* node = nullptr;
  if (uint16_t st = t.Get(pageNo, node); st != IsamOk) return st;
  Probe probe = Bisect(node->page, x.Key(), x.ref, t.Desc().duplicates);
  const int h = probe.h;
  const int32_t child = node->page.Child(h);
  if (!probe.equal) {
    if (uint16_t st = RemoveBelow(t, child, depth + 1, x, shortPage); st != IsamOk) return st;
    return shortPage ? Underflow(t, pageNo, child, h, shortPage) : IsamOk;
  }
  if (node->page.IsLeaf()) {
    if (uint16_t st = t.Touch(node); st != IsamOk) return st;
    RemoveEntry(node->page, h + 1);
    node->dirty = true;
    shortPage = node->page.m <= ShortPage;
    return IsamOk;
  }
  // Entry h + 1's left subtree is Child(h); its greatest entry replaces the match, and that
  // subtree may run short.
  if (uint16_t st = TakePredecessor(t, child, pageNo, h + 1, depth + 1, shortPage); st != IsamOk) return st;
  return shortPage ? Underflow(t, pageNo, child, h, shortPage) : IsamOk;
}

uint16_t Remove(FileBlock& fb, int index, int32_t ref, std::string_view key) {
  if (uint16_t st = CheckIndexNumber(fb, index); st != IsamOk) return st;
  Tree t{fb, index, TheEngine().cache};
  FileDescriptor& d = t.Desc();
  // The search path is dropped before any check, so even a failed remove leaves it invalid.
  d.path.valid = false;
  // A key longer than the key length cannot be stored in the index.
  if (d.root == 0 || key.size() > d.keyLength) return IsamRemoveKeyNotFound;
  if (uint16_t st = MarkModified(fb); st != IsamOk) return st;
  IndexEntry x;
  x.ref = ref;
  x.SetKey(key);
  bool shortPage = false;
  if (uint16_t st = RemoveBelow(t, d.root, 0, x, shortPage); st != IsamOk) return st;
  CachedPage* root = nullptr;
  if (uint16_t st = t.Get(d.root, root); st != IsamOk) return st;
  if (root->page.m > 0) return IsamOk;
  // An empty root gives way to its only child (none: the tree is empty).
  const int32_t newRoot = root->page.firstChild;
  assert(ChildInRange(newRoot, d.used));
  if (uint16_t st = t.cache.Free(*root); st != IsamOk) return st;
  if (uint16_t st = BeforeHeaderChange(fb, index); st != IsamOk) return st;
  d.root = newRoot;
  d.headerDirty = true;
  return IsamOk;
}

}  // namespace

EngineStatus RemoveKey(FileBlock* fb, int index, int32_t ref, std::string_view key) {
  uint16_t st = BeginOperation(fb, Access::Change);
  if (st == IsamOk) st = Remove(*fb, index, ref, key);
  return EndOperation(fb, st, IsamRemoveKeyUndone);
}

}  // namespace isam
