#pragma once
// The small file operations every pipeline step shares: rename, erase, copy
// or move into a directory, and a file's packed DOS date/time and size.
// They swallow file errors: a rename or erase that fails leaves the file as
// it was.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_fs.h"

namespace app {

// Renames (or moves on one drive); an existing file of the new name, a
// missing old file or any other error leaves things as they are.
void RenameFile(std::string_view oldPath, std::string_view newPath);

// Deletes the file; errors are ignored.
void EraseFile(std::string_view path);

// Results of CopyToDirectory.
constexpr uint16_t CopyOk = 0;
constexpr uint16_t CopySourceOpen = 1;
constexpr uint16_t CopyTargetCreate = 2;
constexpr uint16_t CopyRead = 3;
constexpr uint16_t CopyWrite = 4;
constexpr uint16_t CopyGetStamp = 5;
constexpr uint16_t CopySetStamp = 6;
constexpr uint16_t CopyCloseTarget = 7;

// Copies the file into the directory under its own name, in 4096-byte
// blocks, and gives the copy the source's date, time and attributes. A
// failed copy is removed again. A copy onto the source itself is refused
// (CopyTargetCreate) so that the source is never truncated.
uint16_t CopyToDirectory(std::string_view path, std::string_view directory);

// Copies, then erases the source when the copy succeeded. Returns the
// copy's result.
uint16_t MoveToDirectory(std::string_view path, std::string_view directory);

// The file's packed DOS date/time and its size in bytes; both are left
// unchanged when the file cannot be opened. At the top level with the
// time-stamp option Current the stamp is now instead. False when the file
// could not be opened.
bool GetFileStamp(std::string_view path, uint32_t& stamp, int64_t& size);
// The same, leaving `file` open on it for a later stamp through the handle.
bool GetFileStamp(std::string_view path, platform::DosFile& file, uint32_t& stamp, int64_t& size);

// Gives the file the stamp and reports its size (unchanged when the file
// cannot be opened). Errors are ignored.
void SetFileStamp(std::string_view path, uint32_t stamp, int64_t& size);

}  // namespace app
