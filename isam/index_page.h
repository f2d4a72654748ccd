#pragma once
// An index page: up to 62 entries of (data reference, child page, key). On
// disk the entries are packed to the index's key length (stride L + 9); in
// memory every entry has room for the longest key.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "isam/file_format.h"

namespace isam {

constexpr int MaxTreeDepth = 8;      // levels the search path can hold
constexpr size_t PageBufferSize = 2436;  // one buffer of the page cache

struct IndexEntry {
  int32_t ref = 0;
  int32_t child = 0;  // page of the keys between this entry and the next
  uint8_t keyLength = 0;
  std::array<uint8_t, MaxKeyLength> key{};

  std::string_view Key() const {
    return {reinterpret_cast<const char*>(key.data()), keyLength};
  }
  void SetKey(std::string_view k);  // cut to 30 bytes
};

struct IndexPage {
  uint16_t m = 0;            // entries in use
  int32_t firstChild = 0;    // page of the keys before entry 1; 0 in a leaf
  std::array<IndexEntry, MaxEntries + 1> e{};  // entries 1..62; 0 unused

  int32_t Child(int k) const { return k == 0 ? firstChild : e[k].child; }
  void SetChild(int k, int32_t page) {
    if (k == 0) firstChild = page;
    else e[k].child = page;
  }
  bool IsLeaf() const { return firstChild == 0; }
};

// Reads a stored page. False when the count exceeds 62 or a key's length
// byte exceeds the index's key length.
bool UnpackPage(std::span<const uint8_t> bytes, int keyLength, IndexPage& page);
// Writes the used part of a page; returns how many bytes that is.
size_t PackPage(const IndexPage& page, int keyLength, std::span<uint8_t> bytes);

}  // namespace isam
