/*
 * Converts between on-disk header bytes and FileDescriptor fields, and moves those headers between
 * the open fileblock's files and its descriptors. The decoders check the values before anything
 * relies on them. The read and write helpers clear headerDirty, and the writers also set
 * changedInLock, which Publish uses to choose what other nodes must re-read.
 */
#include "isam/fileblock_headers.h"

#include <array>

#include "isam/file_format.h"
#include "isam/isam_status.h"
#include "platform/bytes.h"

namespace isam {

using platform::GetI32;
using platform::PutI32;

uint16_t DecodeDataHeader(std::span<const uint8_t> bytes, FileDescriptor& d, uint8_t& keyCount, bool& marker) {
  d.firstFree = GetI32(bytes, FirstFreeAt);
  d.freeCount = GetI32(bytes, FreeCountAt);
  d.used = GetI32(bytes, UsedAt);
  d.slotLength = GetI32(bytes, SlotLengthAt);
  keyCount = bytes[KeyCountAt];  // only the low byte counts
  marker = bytes[ModifiedMarkerAt] != 0;
  if (keyCount > MaxKeys) return IsamTooManyKeys;
  if (d.used < 0 || d.freeCount < 0 || d.slotLength < MinSlotLength || d.slotLength > MaxSlotLength) {
    return IsamStructureDamaged;
  }
  return IsamOk;
}

void EncodeDataHeader(const FileDescriptor& d, uint8_t keyCount, std::span<uint8_t> bytes) {
  PutI32(bytes, FirstFreeAt, d.firstFree);
  PutI32(bytes, FreeCountAt, d.freeCount);
  PutI32(bytes, UsedAt, d.used);
  PutI32(bytes, SlotLengthAt, d.slotLength);
  PutI32(bytes, KeyCountAt, keyCount);
  // A freshly encoded header always says no change is in progress; OpenDataAndIndex refuses the
  // fileblock while this byte is not 0.
  bytes[ModifiedMarkerAt] = 0;
}

uint16_t DecodeIndexHeader(std::span<const uint8_t> bytes, FileDescriptor& d) {
  d.firstFree = GetI32(bytes, FirstFreeAt);
  d.freeCount = GetI32(bytes, FreeCountAt);
  d.used = GetI32(bytes, UsedAt);
  d.slotLength = GetI32(bytes, SlotLengthAt);
  d.root = GetI32(bytes, RootAt);
  d.duplicates = bytes[DuplicatesAt] != 0;
  d.spare = GetI32(bytes, SpareAt);
  // The page length must be PageEntriesAt plus MaxEntries equal entries: PageEntriesAt +
  // MaxEntries × (EntryKeyAt + 10) leaves a body of MaxEntries × (EntryKeyAt + 10) and so key
  // length 10, while any remainder gives IsamBadPageLength.
  int64_t body = static_cast<int64_t>(d.slotLength) - static_cast<int64_t>(PageEntriesAt);
  if (body % MaxEntries != 0) return IsamBadPageLength;
  int64_t keyLength = body / MaxEntries - static_cast<int64_t>(EntryKeyAt);
  if (keyLength < 1 || keyLength > MaxKeyLength) return IsamBadKeyLength;
  d.keyLength = static_cast<uint8_t>(keyLength);
  // Root 0 is an empty tree; a root above used points past the pages in use.
  if (d.used < 0 || d.freeCount < 0 || d.root < 0 || d.root > d.used) return IsamStructureDamaged;
  return IsamOk;
}

void EncodeIndexHeader(const FileDescriptor& d, std::span<uint8_t> bytes) {
  PutI32(bytes, FirstFreeAt, d.firstFree);
  PutI32(bytes, FreeCountAt, d.freeCount);
  PutI32(bytes, UsedAt, d.used);
  PutI32(bytes, SlotLengthAt, d.slotLength);
  PutI32(bytes, RootAt, d.root);
  bytes[DuplicatesAt] = d.duplicates ? 1 : 0;
  bytes[IndexHeaderPadAt] = 0;
  PutI32(bytes, SpareAt, d.spare);
}

uint16_t ReadIndexHeader(FileBlock& fb, int i) {
  std::array<uint8_t, IndexHeaderBytes> bytes{};
  // fb.desc[i].base must already hold the offset of index i's header within super-page 0.
  if (uint16_t st = fb.index.ReadAt(fb.desc[i].base, bytes); st != IsamOk) return st;
  fb.desc[i].headerDirty = false;
  return DecodeIndexHeader(bytes, fb.desc[i]);
}

uint16_t WriteIndexHeader(FileBlock& fb, int i) {
  std::array<uint8_t, IndexHeaderBytes> bytes{};
  EncodeIndexHeader(fb.desc[i], bytes);
  if (uint16_t st = fb.index.WriteAt(fb.desc[i].base, bytes); st != IsamOk) return st;
  fb.desc[i].headerDirty = false;
  fb.desc[i].changedInLock = true;
  return IsamOk;
}

uint16_t WriteDataHeader(FileBlock& fb) {
  std::array<uint8_t, DataHeaderBytes> bytes{};
  EncodeDataHeader(fb.desc[0], fb.keyCount, bytes);
  if (uint16_t st = fb.data.WriteAt(DataHeaderAt, bytes); st != IsamOk) return st;
  fb.desc[0].headerDirty = false;
  fb.desc[0].changedInLock = true;
  return IsamOk;
}

uint16_t ReadDataHeader(FileBlock& fb) {
  std::array<uint8_t, DataHeaderBytes> bytes{};
  if (uint16_t st = fb.data.ReadAt(DataHeaderAt, bytes); st != IsamOk) return st;
  // The header is decoded into a copy, so a failed or mismatched read leaves the descriptor as it
  // was.
  FileDescriptor d = fb.desc[0];
  uint8_t keyCount = 0;
  bool marker = false;
  if (uint16_t st = DecodeDataHeader(bytes, d, keyCount, marker); st != IsamOk) return st;
  // Other nodes may change the counts and the free chain, but a different key count or slot length
  // means the file no longer matches the open fileblock.
  if (keyCount != fb.keyCount || d.slotLength != fb.desc[0].slotLength) return IsamStructureDamaged;
  d.headerDirty = false;
  fb.desc[0] = d;
  return IsamOk;
}

}  // namespace isam
