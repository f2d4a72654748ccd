#pragma once
// The note that closes the save-mode journal of a change rewriting a record.
// It lies behind the word 2000 that ends every replay, so an engine that
// knows nothing of it reads the journal as it always did. Two forms:
//
// Switch note, as earlier versions wrote it (and flushed) just before the
// record's first slot took its new bytes; still read from a journal left:
//   word 2000, longint the record's reference, word the slot length, the
//   first slot's new bytes, longint a check sum of the note from the
//   reference on; the note ends the file.
// When the next open finds the first slot holding those bytes, the change
// was whole before it was interrupted and is kept rather than undone.
//
// Covering note, for a change whose data file writes (the new chain's
// slots, the first slot, the old chain's free links, the data header) all
// reach the disk in one flush, in any order:
//   word 2000, longint reference, word slot length, the first slot's new
//   bytes, its old bytes, word the count of regions, each region: longint
//   slot, word offset in the slot, word length, byte 1 when it is put back
//   on undo, its new bytes, its old bytes (only when put back); longint the
//   check sum from the reference on; the note ends the file.
// The change is kept when the first slot and every region hold their new
// bytes; otherwise the first slot and the regions put back get their old
// bytes before the journal's images are put back.
#include <cstdint>
#include <span>
#include <vector>

#include "isam/isam_file.h"

namespace isam {

struct NoteRegion {
  int32_t slot = 0;
  uint16_t at = 0;  // offset in the slot
  std::vector<uint8_t> after;
  std::vector<uint8_t> before;  // empty: only checked, the journal's images undo it
};

struct SwitchNote {
  int32_t ref = 0;
  std::vector<uint8_t> image;     // the first slot's new bytes
  std::vector<uint8_t> oldImage;  // covering note only: the first slot's old bytes
  std::vector<NoteRegion> regions;
  bool Covering() const { return !oldImage.empty(); }
};

std::vector<uint8_t> EncodeCoveringNote(const SwitchNote& note);
// The note at pos of the dialog file, of either form, when one is there
// whole, fills the rest of the file and has slots of slotLength bytes.
bool ReadSwitchNote(IsamFile& dialog, int64_t pos, int64_t size, int32_t slotLength, SwitchNote& note);

}  // namespace isam
