#pragma once
// The page cache every open fileblock shares: a fixed number of buffers in
// least-recently-used order; the least recently used buffer is the victim.
// A page pointer stays valid until that many other pages have been fetched,
// so an operation may hold up to the minimum of 8 pages at once.
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "isam/index_page.h"

namespace isam {

struct FileBlock;

struct CachedPage {
  FileBlock* owner = nullptr;  // none: a free buffer
  int32_t pageNo = 0;
  uint8_t index = 0;
  bool dirty = false;
  bool journaled = false;
  IndexPage page;
};

class PageCache {
 public:
  void Allocate(size_t buffers);
  void Release();
  size_t BufferCount() const { return buffers_; }

  // Page n of index i, read from the file when not cached; most recent.
  uint16_t Get(FileBlock& fb, int i, int32_t n, CachedPage*& out);
  // A newly allocated, empty page of index i; most recent.
  uint16_t GetNew(FileBlock& fb, int i, CachedPage*& out);
  // Puts the page on its index's free chain and forgets it.
  uint16_t Free(CachedPage& node);
  uint16_t Store(CachedPage& node);
  // Stores every dirty page of the fileblock.
  uint16_t StoreAll(const FileBlock& fb);
  // Forgets the fileblock's pages (of index i only when i > 0) unstored.
  void Drop(const FileBlock& fb, int i = 0);

  uint64_t pageReads = 0;
  uint64_t pageWrites = 0;

 private:
  struct Key {
    const FileBlock* owner;
    int index;
    int32_t pageNo;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  using Node = std::list<CachedPage>::iterator;

  uint16_t TakeVictim(Node& victim);
  void Forget(Node node);
  // Back to the buffers allocated, once pages held for a change are stored.
  void Shrink();

  size_t buffers_ = 0;
  std::list<CachedPage> lru_;  // front: most recently used; longer than buffers_ while a change holds pages
  std::unordered_map<Key, Node, KeyHash> map_;
};

}  // namespace isam
