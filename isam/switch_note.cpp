/*
 * Builds and reads the notes that close a save-mode journal. EncodeCoveringNote lays out the new
 * image, the old image, the region count and the regions, and Seal then writes the marker, the
 * reference, the slot length and the check sum. ReadSwitchNote reads everything from pos to the
 * end of the dialog file and checks the marker, the slot length and the sum. It then tells the
 * form by size: exactly lead plus slot plus tail is a switch note. Anything longer is a covering
 * note, whose regions must fill the space up to the sum exactly.
 */
#include "isam/switch_note.h"

#include <algorithm>

#include "isam/dialog_file.h"
#include "isam/file_format.h"
#include "isam/isam_status.h"
#include "platform/bytes.h"

namespace isam {

namespace {

// The first slot's image starts at SwitchNoteImageAt, so every byte before it is the lead.
constexpr size_t NoteLead = SwitchNoteImageAt;  // marker, reference, slot length
constexpr size_t NoteTail = SwitchNoteSumBytes;
constexpr size_t SummedFrom = SwitchNoteRefAt;  // the marker is not summed

// FNV-1a: a note cut short or left half written does not pass.
uint32_t CheckSum(std::span<const uint8_t> bytes) {
  // Each byte is XORed into the sum, which is then multiplied; both steps wrap modulo 2^32.
  uint32_t sum = 2166136261u;
  for (uint8_t b : bytes) sum = (sum ^ b) * 16777619u;
  return sum;
}

// Fills in the marker, reference and length, and the check sum at the end.
void Seal(std::vector<uint8_t>& note, int32_t ref, size_t slotLength) {
  platform::PutU16(note, 0, NodeAreaMarker);
  platform::PutI32(note, SwitchNoteRefAt, ref);
  // The length is cut to 16 bits here, and the reader compares it as a word.
  platform::PutU16(note, SwitchNoteLengthAt, static_cast<uint16_t>(slotLength));
  // The sum takes the last NoteTail bytes and covers everything from the reference up to them.
  const size_t summed = note.size() - NoteTail;
  const auto sumOf = std::span<const uint8_t>(note).subspan(SummedFrom, summed - SummedFrom);
  platform::PutU32(note, summed, CheckSum(sumOf));
}

size_t RegionBytes(const NoteRegion& r) { return NoteRegionBytesAt + r.after.size() + r.before.size(); }

// The regions of a covering note from `at` on; false unless they end
// exactly where the check sum begins.
bool ParseRegions(const std::vector<uint8_t>& bytes, size_t at, size_t end, uint16_t count, SwitchNote& note) {
  for (uint16_t k = 0; k < count; ++k) {
    // Every read is bounded by end before it happens, so a region count too high for the bytes
    // fails rather than reading past the sum.
    if (at + NoteRegionBytesAt > end) return false;
    NoteRegion r;
    r.slot = platform::GetI32(bytes, at + NoteRegionSlotAt);
    r.at = platform::GetU16(bytes, at + NoteRegionOffsetAt);
    const size_t length = platform::GetU16(bytes, at + NoteRegionLengthAt);
    const uint8_t restore = platform::GetU8(bytes, at + NoteRegionRestoreAt);
    // The restore byte must be 0 or 1, and a region must have at least one byte.
    if (restore > 1 || length == 0) return false;
    // Example: length 5 with restore 1 takes 10 bytes after the region's fixed fields, the 5 new
    // bytes followed by the 5 old ones.
    const size_t take = length * (restore == 1 ? 2u : 1u);
    if (at + NoteRegionBytesAt + take > end) return false;
    const auto data = bytes.begin() + static_cast<ptrdiff_t>(at + NoteRegionBytesAt);
    r.after.assign(data, data + static_cast<ptrdiff_t>(length));
    if (restore == 1) r.before.assign(data + static_cast<ptrdiff_t>(length), data + static_cast<ptrdiff_t>(take));
    at += NoteRegionBytesAt + take;
    note.regions.push_back(std::move(r));
  }
  // Bytes left over between the last region and the sum make the note invalid.
  return at == end;
}

}  // namespace

std::vector<uint8_t> EncodeCoveringNote(const SwitchNote& n) {
  const size_t slotLength = n.image.size();
  size_t size = CoveringNoteRegionsAt(slotLength) + NoteTail;
  for (const NoteRegion& r : n.regions) size += RegionBytes(r);
  std::vector<uint8_t> note(size, 0);
  std::copy(n.image.begin(), n.image.end(), note.begin() + NoteLead);
  std::copy(n.oldImage.begin(), n.oldImage.end(), note.begin() + static_cast<ptrdiff_t>(CoveringNoteOldImageAt(slotLength)));
  platform::PutU16(note, CoveringNoteCountAt(slotLength), static_cast<uint16_t>(n.regions.size()));
  size_t at = CoveringNoteRegionsAt(slotLength);
  for (const NoteRegion& r : n.regions) {
    platform::PutI32(note, at + NoteRegionSlotAt, r.slot);
    platform::PutU16(note, at + NoteRegionOffsetAt, r.at);
    platform::PutU16(note, at + NoteRegionLengthAt, static_cast<uint16_t>(r.after.size()));
    // The restore byte follows from whether old bytes are present, so a region without them
    // decodes with `before` empty.
    platform::PutU8(note, at + NoteRegionRestoreAt, r.before.empty() ? 0 : 1);
    auto out = std::copy(r.after.begin(), r.after.end(), note.begin() + static_cast<ptrdiff_t>(at + NoteRegionBytesAt));
    std::copy(r.before.begin(), r.before.end(), out);
    at += RegionBytes(r);
  }
  // Sealing must come last, because the sum covers every byte written before it.
  Seal(note, n.ref, slotLength);
  return note;
}

bool ReadSwitchNote(IsamFile& dialog, int64_t pos, int64_t size, int32_t slotLength, SwitchNote& note) {
  const int64_t switchSize = static_cast<int64_t>(NoteLead + NoteTail) + slotLength;
  // The note must fill the rest of the file, so that span must at least hold a switch note. It is
  // capped at 16 MiB before the buffer is allocated.
  if (slotLength <= 0 || size - pos < switchSize || size - pos > (int64_t{1} << 24)) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(size - pos));
  if (dialog.ReadAt(pos, bytes) != IsamOk) return false;
  if (platform::GetU16(bytes, 0) != NodeAreaMarker) return false;
  if (platform::GetU16(bytes, SwitchNoteLengthAt) != slotLength) return false;
  const size_t summed = bytes.size() - NoteTail;
  const auto sumOf = std::span<const uint8_t>(bytes).subspan(SummedFrom, summed - SummedFrom);
  if (platform::GetU32(bytes, summed) != CheckSum(sumOf)) return false;
  const size_t slot = static_cast<size_t>(slotLength);
  // The note is cleared only once the marker, length and sum have passed. A later false return
  // leaves it partly filled.
  note = SwitchNote{};
  note.ref = platform::GetI32(bytes, SwitchNoteRefAt);
  note.image.assign(bytes.begin() + NoteLead, bytes.begin() + static_cast<ptrdiff_t>(NoteLead + slot));
  // At exactly a switch note's size, oldImage stays empty, so Covering() is false.
  if (size - pos == switchSize) return true;
  if (summed < CoveringNoteRegionsAt(slot)) return false;
  const auto old = bytes.begin() + static_cast<ptrdiff_t>(CoveringNoteOldImageAt(slot));
  note.oldImage.assign(old, old + static_cast<ptrdiff_t>(slot));
  return ParseRegions(bytes, CoveringNoteRegionsAt(slot), summed, platform::GetU16(bytes, CoveringNoteCountAt(slot)),
                      note);
}

}  // namespace isam
