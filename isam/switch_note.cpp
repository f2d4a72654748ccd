#include "isam/switch_note.h"

#include <algorithm>

#include "isam/dialog_file.h"
#include "isam/file_format.h"
#include "isam/isam_status.h"
#include "platform/bytes.h"

namespace isam {

namespace {

constexpr size_t NoteLead = SwitchNoteImageAt;  // marker, reference, slot length
constexpr size_t NoteTail = SwitchNoteSumBytes;
constexpr size_t SummedFrom = SwitchNoteRefAt;  // the marker is not summed

// FNV-1a: a note cut short or left half written does not pass.
uint32_t CheckSum(std::span<const uint8_t> bytes) {
  uint32_t sum = 2166136261u;
  for (uint8_t b : bytes) sum = (sum ^ b) * 16777619u;
  return sum;
}

}  // namespace

std::vector<uint8_t> EncodeSwitchNote(int32_t ref, std::span<const uint8_t> image) {
  std::vector<uint8_t> note(NoteLead + image.size() + NoteTail, 0);
  platform::PutU16(note, 0, NodeAreaMarker);
  platform::PutI32(note, SwitchNoteRefAt, ref);
  platform::PutU16(note, SwitchNoteLengthAt, static_cast<uint16_t>(image.size()));
  std::copy(image.begin(), image.end(), note.begin() + NoteLead);
  const size_t summed = note.size() - NoteTail;
  const auto sumOf = std::span<const uint8_t>(note).subspan(SummedFrom, summed - SummedFrom);
  platform::PutU32(note, summed, CheckSum(sumOf));
  return note;
}

bool ReadSwitchNote(IsamFile& dialog, int64_t pos, int64_t size, int32_t slotLength, SwitchNote& note) {
  const int64_t expected = static_cast<int64_t>(NoteLead + NoteTail) + slotLength;
  if (slotLength <= 0 || size - pos != expected) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(expected));
  if (dialog.ReadAt(pos, bytes) != IsamOk) return false;
  if (platform::GetU16(bytes, 0) != NodeAreaMarker) return false;
  if (platform::GetU16(bytes, SwitchNoteLengthAt) != slotLength) return false;
  const size_t summed = bytes.size() - NoteTail;
  const auto sumOf = std::span<const uint8_t>(bytes).subspan(SummedFrom, summed - SummedFrom);
  if (platform::GetU32(bytes, summed) != CheckSum(sumOf)) return false;
  note.ref = platform::GetI32(bytes, SwitchNoteRefAt);
  note.image.assign(bytes.begin() + NoteLead, bytes.begin() + static_cast<ptrdiff_t>(summed));
  return true;
}

}  // namespace isam
