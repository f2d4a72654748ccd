#pragma once
// The frame every public operation runs in: reset the status, check the
// engine and the handle, and on a shared fileblock take and give back the
// locks an operation needs; in save mode a change is journaled and, when it
// fails, undone.
#include <cstdint>

namespace isam {

struct FileBlock;

// Read: a search or read (takes a temporary read lock on an unlocked shared
// fileblock). Change: needs the write lock on a shared fileblock (10398).
// Query: touches no file that other nodes change.
enum class Access { Read, Change, Query };

// Resets the status; 10455 before StartIsam.
uint16_t BeginEngineOperation();
// Also 10445 when fb is not an open fileblock.
uint16_t BeginOperation(FileBlock* fb, Access access);
// Closing step: ends the journal of a change (a failed change is undone and
// reported as `undone`), turns a DOS error on a shared or read-only
// fileblock into busy (10397), gives back a temporary read lock (10341).
// Leaves status as the engine's status and returns it.
uint16_t EndOperation(FileBlock* fb, uint16_t status, uint16_t undone = 0);
// A handle the engine handed out and has not closed yet.
bool IsOpenHandle(const FileBlock* fb);

}  // namespace isam
