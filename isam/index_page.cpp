#include "isam/index_page.h"

#include <algorithm>

#include "platform/bytes.h"

namespace isam {

void IndexEntry::SetKey(std::string_view k) {
  keyLength = static_cast<uint8_t>(std::min<size_t>(k.size(), MaxKeyLength));
  std::copy_n(k.begin(), keyLength, key.begin());
}

bool UnpackPage(std::span<const uint8_t> bytes, int keyLength, IndexPage& page) {
  uint16_t m = platform::GetU16(bytes, 0);
  if (m > MaxEntries || bytes.size() < StoredPageBytes(m, keyLength)) return false;
  page.m = m;
  page.firstChild = platform::GetI32(bytes, 2);
  const size_t stride = static_cast<size_t>(keyLength) + 9;
  for (int k = 1; k <= m; ++k) {
    size_t off = 6 + (k - 1) * stride;
    IndexEntry& e = page.e[k];
    e.ref = platform::GetI32(bytes, off);
    e.child = platform::GetI32(bytes, off + 4);
    e.keyLength = bytes[off + 8];
    if (e.keyLength > keyLength) return false;
    std::copy_n(bytes.begin() + off + 9, keyLength, e.key.begin());
  }
  return true;
}

size_t PackPage(const IndexPage& page, int keyLength, std::span<uint8_t> bytes) {
  platform::PutU16(bytes, 0, page.m);
  platform::PutI32(bytes, 2, page.firstChild);
  const size_t stride = static_cast<size_t>(keyLength) + 9;
  for (int k = 1; k <= page.m; ++k) {
    size_t off = 6 + (k - 1) * stride;
    const IndexEntry& e = page.e[k];
    platform::PutI32(bytes, off, e.ref);
    platform::PutI32(bytes, off + 4, e.child);
    bytes[off + 8] = e.keyLength;
    std::copy_n(e.key.begin(), keyLength, bytes.begin() + off + 9);
  }
  return StoredPageBytes(page.m, keyLength);
}

}  // namespace isam
