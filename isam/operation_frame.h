#pragma once
// The frame every public operation runs in: reset the status, check the
// engine and the handle, and on a shared fileblock take and give back the
// locks an operation needs.
#include <cstdint>

namespace isam {

struct FileBlock;

enum class Access { Read, Change };

// Resets the status; 10455 before StartIsam.
uint16_t BeginEngineOperation();
// Also 10445 when fb is not an open fileblock.
uint16_t BeginOperation(FileBlock* fb, Access access);
// Leaves status as the engine's status and returns it.
uint16_t EndOperation(FileBlock* fb, uint16_t status);
// A handle the engine handed out and has not closed yet.
bool IsOpenHandle(const FileBlock* fb);

}  // namespace isam
