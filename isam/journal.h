#pragma once
// The save-mode journal in the dialog file: before the first change of a
// header or an index page within an operation its image is appended, so that
// a failed or interrupted operation can be undone, even by the next open
// after a crash. Entries from offset 1, one after another:
//   header image: word 1000, word file number, the 26-byte header, longint
//                 the free-chain head before a slot was taken from it or -2
//   page image:   word m (1..62), word index, 2 bytes, m packed entries,
//                 longint page number, longint first child
//   end:          word 2000 (a node area follows) or the end of the file
// Without save mode the hooks only note which files changed during a write
// lock, for the change set the unlock publishes.
#include <cstdint>

#include "isam/fileblock.h"
#include "isam/page_cache.h"

namespace isam {

constexpr uint16_t HeaderImageCode = 1000;
constexpr int32_t NoChainHead = -2;

// Hooks of the change paths.
uint16_t BeforePageChange(FileBlock& fb, CachedPage& node);
// A page allocated by this operation: its old bytes need no image.
void NoteNewPage(FileBlock& fb, const CachedPage& node);
uint16_t BeforeHeaderChange(FileBlock& fb, int fileNr);
uint16_t AfterSlotTaken(FileBlock& fb, int fileNr, int32_t oldHead);
// On an unshared fileblock the journal reaches the disk before any page is
// stored over its earlier image.
uint16_t BeforePageStore(FileBlock& fb);

// Start and end of a change operation in save mode. The end stores the
// changed pages and headers and cuts the journal back; a failed operation is
// undone instead, reporting `undone` (10001..10004) when that worked.
// 10180 while a journal that could not be undone is left.
uint16_t BeginJournal(FileBlock& fb);
uint16_t EndJournal(FileBlock& fb, uint16_t status, uint16_t undone);

// Cuts the dialog file back to its first byte.
uint16_t TruncateJournal(FileBlock& fb);
// Puts back every image the journal holds, newest first; 10180 for damaged
// or truncated entries (checked before anything is written), 10430 on a
// read-only fileblock.
uint16_t ReplayJournal(FileBlock& fb);

}  // namespace isam
