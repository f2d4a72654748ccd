/*
 * Keeps index pages of all open fileblocks in a bounded set of buffers, found through map_ by
 * fileblock, index and page number and kept in lru_ with the most recently used first. A miss
 * takes a victim from the back of lru_, storing it first when dirty, and unpacks the page read
 * from the index file into it; GetNew instead allocates a slot and marks the page as new for the
 * journal. Dirty pages of an uncommitted save-mode change are passed over as victims, so lru_ can
 * grow past buffers_ until Shrink trims clean buffers from its end.
 */
#include "isam/page_cache.h"

#include <array>
#include <functional>

#include "isam/btree_invariants.h"
#include "isam/fileblock.h"
#include "isam/isam_status.h"
#include "isam/journal.h"
#include "isam/slot_storage.h"

namespace isam {

size_t PageCache::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<const void*>{}(k.owner);
  // Index and page number are folded into one 64-bit value, the index in the high half, then mixed
  // into the owner's hash.
  h ^= std::hash<int64_t>{}((static_cast<int64_t>(k.index) << 32) ^ static_cast<uint32_t>(k.pageNo)) + 0x9e3779b9 +
       (h << 6) + (h >> 2);
  return h;
}

void PageCache::Allocate(size_t buffers) {
  // Release discards every buffer, dirty ones included, without storing them.
  Release();
  buffers_ = buffers;
  lru_.resize(buffers);
}

void PageCache::Release() {
  buffers_ = 0;
  lru_.clear();
  map_.clear();
}

void PageCache::Forget(Node node) {
  if (node->owner != nullptr) map_.erase(Key{node->owner, node->index, node->pageNo});
  node->owner = nullptr;
  node->dirty = false;
  node->journaled = false;
  lru_.splice(lru_.end(), lru_, node);  // free buffers are the first victims
}

namespace {

// A changed page of a save-mode change whose journal has not reached the
// disk yet: storing it would flush the journal first, one flush more for
// the change. It stays in memory until the change commits.
bool HeldForChange(const CachedPage& node) {
  return node.owner != nullptr && node.dirty && node.owner->saveMode && node.owner->journal.uncommitted;
}

}  // namespace

void PageCache::Shrink() {
  // Trimming stops at the first dirty buffer at the back, so the list can stay above buffers_
  // until that page is stored.
  while (lru_.size() > buffers_ && !lru_.back().dirty) {
    Forget(std::prev(lru_.end()));
    lru_.pop_back();
  }
}

uint16_t PageCache::TakeVictim(Node& victim) {
  victim = std::prev(lru_.end());
  if (HeldForChange(*victim)) {
    while (victim != lru_.begin() && HeldForChange(*victim)) --victim;
    if (HeldForChange(*victim)) {
      lru_.emplace_back();
      victim = std::prev(lru_.end());
    }
  }
  if (victim->owner != nullptr && victim->dirty) {
    if (uint16_t st = Store(*victim); st != IsamOk) return st;
  }
  Forget(victim);
  return IsamOk;
}

uint16_t PageCache::Get(FileBlock& fb, int i, int32_t n, CachedPage*& out) {
  if (auto it = map_.find(Key{&fb, i, n}); it != map_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second);
    out = &*it->second;
    return IsamOk;
  }
  const FileDescriptor& d = fb.desc[i];
  // A page number outside 1..used cannot be read and counts as damage.
  if (n < 1 || n > d.used) return IsamStructureDamaged;  // a child past the index's pages
  Node node;
  if (uint16_t st = TakeVictim(node); st != IsamOk) return st;
  std::array<uint8_t, PageBufferSize> bytes{};
  std::span<uint8_t> page(bytes.data(), static_cast<size_t>(d.slotLength));
  if (uint16_t st = fb.index.ReadAt(fb.PagePosition(i, n), page); st != IsamOk) return st;
  ++pageReads;
  if (!UnpackPage(page, d.keyLength, node->page)) return IsamStructureDamaged;
  node->owner = &fb;
  node->index = static_cast<uint8_t>(i);
  node->pageNo = n;
  node->dirty = false;
  map_[Key{&fb, i, n}] = node;
  lru_.splice(lru_.begin(), lru_, node);
  out = &*node;
  return IsamOk;
}

uint16_t PageCache::GetNew(FileBlock& fb, int i, CachedPage*& out) {
  Node node;
  if (uint16_t st = TakeVictim(node); st != IsamOk) return st;
  int32_t n = 0;
  if (uint16_t st = AllocateSlot(fb, i, n); st != IsamOk) return st;
  assert(PageInRange(n, fb.desc[i].used));
  node->owner = &fb;
  node->index = static_cast<uint8_t>(i);
  node->pageNo = n;
  node->dirty = true;
  node->page.m = 0;
  node->page.firstChild = 0;
  // The page had no earlier contents, so its later changes need no image.
  NoteNewPage(fb, *node);
  map_[Key{&fb, i, n}] = node;
  lru_.splice(lru_.begin(), lru_, node);
  out = &*node;
  return IsamOk;
}

uint16_t PageCache::Free(CachedPage& page) {
  auto it = map_.find(Key{page.owner, page.index, page.pageNo});
  // A page that is not cached is left as it is and reported as success.
  if (it == map_.end()) return IsamOk;
  Node node = it->second;
  // The free chain's link goes over the page's first bytes.
  if (uint16_t st = BeforePageChange(*node->owner, *node); st != IsamOk) return st;
  if (uint16_t st = ChainFreeSlot(*node->owner, node->index, node->pageNo); st != IsamOk) return st;
  Forget(node);
  return IsamOk;
}

uint16_t PageCache::Store(CachedPage& node) {
  FileBlock& fb = *node.owner;
  // The journal hook runs before the write so that on an unshared fileblock the journal is on disk
  // before the page's image is overwritten.
  if (uint16_t st = BeforePageStore(fb); st != IsamOk) return st;
  int keyLength = fb.desc[node.index].keyLength;
  assert(CountWithinPage(node.page));
  std::array<uint8_t, PageBufferSize> bytes{};
  size_t used = PackPage(node.page, keyLength, bytes);
  ++pageWrites;
  if (uint16_t st = fb.index.WriteAt(fb.PagePosition(node.index, node.pageNo), std::span(bytes.data(), used));
      st != IsamOk) {
    return st;  // stays dirty: the close tries again
  }
  node.dirty = false;
  return IsamOk;
}

uint16_t PageCache::StoreAll(const FileBlock& fb) {
  // The first failed store ends the pass; pages after it stay dirty.
  for (CachedPage& node : lru_) {
    if (node.owner == &fb && node.dirty) {
      if (uint16_t st = Store(node); st != IsamOk) return st;
    }
  }
  Shrink();
  return IsamOk;
}

void PageCache::Drop(const FileBlock& fb, int i) {
  for (auto it = lru_.begin(); it != lru_.end();) {
    auto next = std::next(it);
    // An i of 0 drops the pages of every index of the fileblock, and dirty ones are discarded
    // without being stored.
    if (it->owner == &fb && (i == 0 || it->index == i)) Forget(it);
    it = next;
  }
  Shrink();
}

}  // namespace isam
