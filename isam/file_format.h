#pragma once
// The byte layouts of a fileblock's files, in one place for the code that
// writes them and the code that reads or checks them. Little-endian
// throughout; every offset below is from the start of the structure named.
//
// Data file (.DAT): slots of `slot length` bytes; slot n at n * slot length.
// Slot 0 is the data header (21 bytes used, the rest kept as it is):
//
//    0        4        8        12       16       20  21
//   +--------+--------+--------+--------+--------+---+
//   | first  | free   | used   | slot   | key    |mod|
//   | free   | count  |        | length | count  |   |   key count: low byte
//   +--------+--------+--------+--------+--------+---+
//
// Index file (.IX): super-pages of P bytes, P the sum of every index's page
// length; index i's page n lies at base(i) + n * P. Page 0 of each index is
// its header (26 bytes):
//
//    0        4        8        12       16       20  21  22       26
//   +--------+--------+--------+--------+--------+---+---+--------+
//   | first  | free   | used   | page   | root   |dup| - | spare  |
//   | free   | count  |        | length |        |   |   |        |
//   +--------+--------+--------+--------+--------+---+---+--------+
//
// An index page (page length = 6 + 62 * (L + 9) for key length L; only the
// first 6 + m * (L + 9) bytes are written):
//
//    0    2        6                                6 + (k-1)(L+9)
//   +----+--------+---------+---------+---+---------------+-- ...
//   | m  | first  | ref 1   | child 1 |len| key 1 (L)     | entry 2
//   |    | child  |         |         |   |               |
//   +----+--------+---------+---------+---+---------------+-- ...
//                  0         4         8   9               L + 9 (entry)
//
// A free slot or page holds the next free one in its first 4 bytes (-1 ends
// the chain).
//
// A record of several data slots (slot length L): its first slot holds
// record bytes at 0..L-7, the count of them at L-6 (word) and the first
// continuation slot at L-4 (longint, 0 = none); a continuation slot holds
// the marker 1 at 0, record bytes from 1, and the same count and link at
// its end.
//
// Dialog file (.DIA), n keys, S = (n + 1) div 8 + 1 bytes per change slot:
//
//    0    1      3          3 + S      3 + k*S
//   +----+------+----------+----------+-- ... --+----------+
//   |gate| 2000 | slot of  | slot of  |         | slot of  |
//   |    |      | node 0   | node 1   |         | node k   |
//   +----+------+----------+----------+-- ... --+----------+
//
// In save mode the same file holds the journal from offset 1 instead; one
// byte alone is an empty dialog file. Journal entries:
//
//   header image: 0 word 1000 | 2 word file number | 4 the 26-byte header
//                 (the data header in the same frame) | 30 longint the
//                 free-chain head before a slot was taken, or -2     (34)
//   page image:   0 word m | 2 word index | 4 two bytes not significant |
//                 6 m packed entries | longint page number | longint first
//                 child
//   switch note:  0 word 2000 | 2 longint record | 6 word slot length |
//                 8 the first slot's new bytes | longint check sum
//   end:          word 2000 (a node area or a switch note follows), or the
//                 end of the file
#include <cstddef>
#include <cstdint>

namespace isam {

// Both headers begin alike: the free chain, the slot count and the length.
constexpr size_t FirstFreeAt = 0;
constexpr size_t FreeCountAt = 4;
constexpr size_t UsedAt = 8;
constexpr size_t SlotLengthAt = 12;  // bytes per data slot, or per index page

// Data header: slot 0 of the data file.
constexpr int64_t DataHeaderAt = 0;
constexpr size_t KeyCountAt = 16;        // a longint, of which the low byte counts
constexpr size_t ModifiedMarkerAt = 20;  // 1 while a change is in progress
constexpr size_t DataHeaderBytes = 21;
constexpr int MaxKeys = 100;

// Index header.
constexpr size_t RootAt = 16;
constexpr size_t DuplicatesAt = 20;
constexpr size_t IndexHeaderPadAt = 21;
constexpr size_t SpareAt = 22;
constexpr size_t IndexHeaderBytes = 26;

// The link a free slot or page holds.
constexpr size_t FreeLinkAt = 0;
constexpr size_t FreeLinkBytes = 4;

// Index page.
constexpr size_t PageCountAt = 0;
constexpr size_t PageFirstChildAt = 2;
constexpr size_t PageEntriesAt = 6;
constexpr int MaxEntries = 62;  // entries of a full page
constexpr int MinEntries = 31;  // entries of every page but the root
constexpr int MaxKeyLength = 30;

// Entry of an index page, from the entry's start.
constexpr size_t EntryRefAt = 0;
constexpr size_t EntryChildAt = 4;
constexpr size_t EntryKeyLengthAt = 8;
constexpr size_t EntryKeyAt = 9;
constexpr size_t EntryStride(int keyLength) { return EntryKeyAt + static_cast<size_t>(keyLength); }
constexpr size_t EntryAt(int k, int keyLength) {  // entry k, 1-based
  return PageEntriesAt + static_cast<size_t>(k - 1) * EntryStride(keyLength);
}

// Bytes one page of an index with key length L takes in the index file.
constexpr int32_t PageLength(int keyLength) {
  return static_cast<int32_t>(PageEntriesAt) + MaxEntries * static_cast<int32_t>(EntryStride(keyLength));
}
// Bytes of a page of m entries as stored: only the used part is written.
constexpr size_t StoredPageBytes(int m, int keyLength) {
  return PageEntriesAt + static_cast<size_t>(m) * EntryStride(keyLength);
}

// Slots of a variable-length record, counted back from the slot's end.
constexpr size_t SlotCountFromEnd = 6;
constexpr size_t SlotNextFromEnd = 4;
constexpr size_t ContinuationMarkerAt = 0;
constexpr size_t ContinuationDataAt = 1;
constexpr uint8_t ContinuationMarker = 1;

// Dialog file.
constexpr int64_t GateOffset = 0;
constexpr int64_t NodeAreaMarkerAt = 1;
constexpr int64_t NodeAreaOffset = 3;
constexpr uint16_t NodeAreaMarker = 2000;
constexpr int64_t JournalStart = 1;  // also the size of an empty dialog file

// S = (n + 1) div 8 + 1 bytes for a fileblock of n keys.
constexpr int ChangeSlotBytes(int keyCount) { return (keyCount + 1) / 8 + 1; }
constexpr int64_t NodeSlotOffset(int keyCount, int node) {
  return NodeAreaOffset + static_cast<int64_t>(node) * ChangeSlotBytes(keyCount);
}
constexpr int64_t NodeAreaSize(int keyCount, int maxNodes) { return NodeSlotOffset(keyCount, maxNodes + 1); }

// Journal entries, from the entry's start.
constexpr size_t EntryCodeAt = 0;  // 1000 for a header image, m for a page image
constexpr uint16_t HeaderImageCode = 1000;
constexpr int32_t NoChainHead = -2;
constexpr size_t HeaderImageFileAt = 2;
constexpr size_t HeaderImageAt = 4;
constexpr size_t HeaderImageOldHeadAt = HeaderImageAt + IndexHeaderBytes;
constexpr size_t HeaderEntryBytes = HeaderImageOldHeadAt + 4;
constexpr size_t PageImageIndexAt = 2;
constexpr size_t PageImageEntriesAt = 6;
// After the entries, which take `entries` bytes: page number, first child.
constexpr size_t PageImagePageAt(size_t entries) { return PageImageEntriesAt + entries; }
constexpr size_t PageImageFirstChildAt(size_t entries) { return PageImagePageAt(entries) + 4; }
constexpr size_t PageImageBytes(size_t entries) { return PageImageFirstChildAt(entries) + 4; }

// Switch note, from the note's start.
constexpr size_t SwitchNoteRefAt = 2;
constexpr size_t SwitchNoteLengthAt = 6;
constexpr size_t SwitchNoteImageAt = 8;
constexpr size_t SwitchNoteSumBytes = 4;
// Covering note: after the new image (slot length bytes) the old one, then
// the region count and the regions.
constexpr size_t CoveringNoteOldImageAt(size_t slotLength) { return SwitchNoteImageAt + slotLength; }
constexpr size_t CoveringNoteCountAt(size_t slotLength) { return SwitchNoteImageAt + 2 * slotLength; }
constexpr size_t CoveringNoteRegionsAt(size_t slotLength) { return CoveringNoteCountAt(slotLength) + 2; }
// A region, from its start: slot, offset, length, put-back flag, bytes.
constexpr size_t NoteRegionSlotAt = 0;
constexpr size_t NoteRegionOffsetAt = 4;
constexpr size_t NoteRegionLengthAt = 6;
constexpr size_t NoteRegionRestoreAt = 8;
constexpr size_t NoteRegionBytesAt = 9;

}  // namespace isam
