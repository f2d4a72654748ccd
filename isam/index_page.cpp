/*
 * Converts index pages between their packed stored form and IndexPage. UnpackPage checks the count
 * and each key's length byte before filling entries 1..m. PackPage writes the count, the first
 * child and the used entries back, and returns the stored size.
 */
#include "isam/index_page.h"

#include <algorithm>

#include "isam/file_format.h"
#include "platform/bytes.h"

namespace isam {

void IndexEntry::SetKey(std::string_view k) {
  // Longer keys are cut to MaxKeyLength; bytes of key past keyLength keep whatever they held
  // before.
  keyLength = static_cast<uint8_t>(std::min<size_t>(k.size(), MaxKeyLength));
  std::copy_n(k.begin(), keyLength, key.begin());
}

bool UnpackPage(std::span<const uint8_t> bytes, int keyLength, IndexPage& page) {
  uint16_t m = platform::GetU16(bytes, PageCountAt);
  // Checking the size before the loop keeps every entry read below inside bytes.
  if (m > MaxEntries || bytes.size() < StoredPageBytes(m, keyLength)) return false;
  page.m = m;
  page.firstChild = platform::GetI32(bytes, PageFirstChildAt);
  for (int k = 1; k <= m; ++k) {
    const size_t off = EntryAt(k, keyLength);
    IndexEntry& e = page.e[k];
    e.ref = platform::GetI32(bytes, off + EntryRefAt);
    e.child = platform::GetI32(bytes, off + EntryChildAt);
    e.keyLength = bytes[off + EntryKeyLengthAt];
    if (e.keyLength > keyLength) return false;
    // Copies the full key width, not e.keyLength, so any stored padding after the key comes back
    // unchanged.
    std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(off + EntryKeyAt), keyLength, e.key.begin());
  }
  return true;
}

size_t PackPage(const IndexPage& page, int keyLength, std::span<uint8_t> bytes) {
  platform::PutU16(bytes, PageCountAt, page.m);
  platform::PutI32(bytes, PageFirstChildAt, page.firstChild);
  for (int k = 1; k <= page.m; ++k) {
    const size_t off = EntryAt(k, keyLength);
    const IndexEntry& e = page.e[k];
    platform::PutI32(bytes, off + EntryRefAt, e.ref);
    platform::PutI32(bytes, off + EntryChildAt, e.child);
    bytes[off + EntryKeyLengthAt] = e.keyLength;
    std::copy_n(e.key.begin(), keyLength, bytes.begin() + static_cast<ptrdiff_t>(off + EntryKeyAt));
  }
  return StoredPageBytes(page.m, keyLength);
}

}  // namespace isam
