/*
 * Converts between a stored file record and its decoded fields. The whole fixed part is kept in
 * Fixed: decoding reads the fields from it, and encoding starts from it and writes the fields back
 * over it, so bytes at no named offset come out unchanged. The extended text follows the 291 fixed
 * bytes.
 */
#include "wildcat/file_record.h"

#include <algorithm>

#include "platform/bytes.h"

namespace wildcat {

namespace {

// The six keyword slots take 145 to 210 (the last starts at 145 + 11 * 5 = 200), ending just
// before StoredPathAt 211.
constexpr size_t KeywordStride = 11;

}  // namespace

WildcatFileRecord DecodeFileRecord(std::span<const uint8_t> bytes) {
  WildcatFileRecord r;
  // Fixed starts zeroed, so input shorter than 291 bytes leaves the remainder at zero.
  std::copy_n(bytes.begin(), std::min(bytes.size(), FileRecordFixedSize), r.Fixed.begin());
  std::span<const uint8_t> f(r.Fixed);
  r.FileSize = platform::GetI32(f, FileSizeAt);
  r.FileName.Load(f, FileNameAt);
  r.FileDate = platform::GetU16(f, FileDateAt);
  r.FileTime = platform::GetI32(f, FileTimeAt);
  r.IndexedName.Load(f, IndexedNameAt);
  r.Description.Load(f, DescriptionAt);
  r.FileFlags = platform::GetU16(f, FileFlagsAt);
  r.AreaNumber = platform::GetU16(f, AreaNumberAt);
  for (int i = 0; i < KeywordSlots; ++i) r.Keywords[i].Load(f, KeywordsAt + KeywordStride * i);
  r.StoredPath.Load(f, StoredPathAt);
  // The stored length is capped twice, at 2048 and at the bytes present: a claim of 500 with 100
  // bytes after the fixed part takes 100.
  size_t extended = std::min<size_t>(platform::GetU16(f, ExtendedLengthAt), MaxExtendedLength);
  if (bytes.size() > FileRecordFixedSize) {
    extended = std::min(extended, bytes.size() - FileRecordFixedSize);
    r.ExtendedText.assign(bytes.begin() + FileRecordFixedSize, bytes.begin() + FileRecordFixedSize + extended);
  }
  return r;
}

std::vector<uint8_t> EncodeFileRecord(const WildcatFileRecord& r) {
  size_t extended = std::min(r.ExtendedText.size(), MaxExtendedLength);
  std::vector<uint8_t> out(r.Fixed.begin(), r.Fixed.end());
  std::span<uint8_t> f(out);
  platform::PutI32(f, FileSizeAt, r.FileSize);
  r.FileName.Store(f, FileNameAt);
  platform::PutU16(f, FileDateAt, r.FileDate);
  platform::PutI32(f, FileTimeAt, r.FileTime);
  r.IndexedName.Store(f, IndexedNameAt);
  r.Description.Store(f, DescriptionAt);
  // The length is taken from the text actually appended, not the old stored field, so the output
  // is always 291 + extended bytes.
  platform::PutU16(f, ExtendedLengthAt, static_cast<uint16_t>(extended));
  platform::PutU16(f, FileFlagsAt, r.FileFlags);
  platform::PutU16(f, AreaNumberAt, r.AreaNumber);
  for (int i = 0; i < KeywordSlots; ++i) r.Keywords[i].Store(f, KeywordsAt + KeywordStride * i);
  r.StoredPath.Store(f, StoredPathAt);
  out.insert(out.end(), r.ExtendedText.begin(), r.ExtendedText.begin() + static_cast<ptrdiff_t>(extended));
  return out;
}

}  // namespace wildcat
