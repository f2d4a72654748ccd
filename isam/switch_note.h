#pragma once
// The note that closes the save-mode journal of a change rewriting a record,
// written (and flushed) just before the record's first slot takes its new
// bytes. It lies behind the word 2000 that ends every replay, so an engine
// that knows nothing of it reads the journal as it always did:
//   word 2000, longint the record's reference, word the slot length, the
//   first slot's new bytes, longint a check sum of the note from the
//   reference on; the note ends the file.
// When the next open finds the first slot holding those bytes, the change
// was whole before it was interrupted and is kept rather than undone.
#include <cstdint>
#include <span>
#include <vector>

#include "isam/isam_file.h"

namespace isam {

struct SwitchNote {
  int32_t ref = 0;
  std::vector<uint8_t> image;
};

std::vector<uint8_t> EncodeSwitchNote(int32_t ref, std::span<const uint8_t> image);
// The note at pos of the dialog file, when one is there whole, fills the
// rest of the file and fits a slot of slotLength bytes.
bool ReadSwitchNote(IsamFile& dialog, int64_t pos, int64_t size, int32_t slotLength, SwitchNote& note);

}  // namespace isam
