#pragma once
// The save-mode journal in the dialog file: before the first change of a
// header or an index page within an operation (or an update of several) its
// image is appended, so that a failed or interrupted change can be undone,
// even by the next open after a crash. The entries, header images and page
// images, follow one another from offset 1 (file_format.h shows them).
// Without save mode the hooks only note which files changed during a write
// lock, for the change set the unlock publishes.
//
// A change is committed in an order that every interruption survives. A
// record's change with a journal: the journal, closed by a covering note
// (switch_note.h), reaches the disk; then the index pages and headers; then
// every write to the data file at once (new chain, first slot, old chain
// freed, data header); last the journal is cut back. Any other change: the
// journal; the new slots, pages and headers; a record's first slot (a
// switch note tells it); the journal cut back. Save mode flushes at each of
// these steps, on a shared fileblock too.
#include <cstdint>

#include "isam/file_format.h"
#include "isam/fileblock.h"
#include "isam/page_cache.h"

namespace isam {

// Hooks of the change paths.
uint16_t BeforePageChange(FileBlock& fb, CachedPage& node);
// A page allocated by this operation: its old bytes need no image.
void NoteNewPage(FileBlock& fb, const CachedPage& node);
uint16_t BeforeHeaderChange(FileBlock& fb, int fileNr);
uint16_t AfterSlotTaken(FileBlock& fb, int fileNr, int32_t oldHead);
// On an unshared fileblock the journal reaches the disk before any page is
// stored over its earlier image.
uint16_t BeforePageStore(FileBlock& fb);

// Start and end of a change operation in save mode. The end commits the
// change (below); a failed operation is undone instead, reporting `undone`
// (10001..10004) when that worked. 10180 while a journal that could not be
// undone is left. Inside an update (BeginUpdate) an operation neither
// commits nor undoes alone: a failed operation that changed something
// undoes the whole update, and every later change of it fails the same way.
uint16_t BeginJournal(FileBlock& fb);
uint16_t EndJournal(FileBlock& fb, uint16_t status, uint16_t undone);
// Ends an update: commits it, or reports the status it was undone with.
uint16_t FinishUpdate(FileBlock& fb);

// A record's new first slot, its new chain and its old chain: written at
// once without save mode; in save mode kept for the commit (one record per
// change: a second one fails with 10180).
uint16_t SwitchRecord(FileBlock& fb, RecordSwitch change);

// Cuts the dialog file back to its first byte (flushed in save mode when it
// held a journal).
uint16_t TruncateJournal(FileBlock& fb);
// Puts back every image the journal holds, newest first; 10180 for damaged
// or truncated entries (checked before anything is written), 10430 on a
// read-only fileblock. A journal closed by a switch note whose record
// already holds its new first slot is kept instead: that change was whole
// (switched tells).
uint16_t ReplayJournal(FileBlock& fb, bool* switched = nullptr);

}  // namespace isam
