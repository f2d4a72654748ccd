#pragma once
// One file of a fileblock (data, index or dialog file) with the engine's
// error mapping: every failure is turned into an engine status, and the first
// DOS error of the operation is remembered (engine.h).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos_fs.h"

namespace isam {

// DOS function numbers (times 256) recorded with the first DOS error.
enum DosFunction : uint16_t {
  FnCreate = 0x3C00,
  FnOpen = 0x3D00,
  FnClose = 0x3E00,
  FnRead = 0x3F00,
  FnWrite = 0x4000,
  FnSeek = 0x4200,
  FnCommit = 0x6800,
  FnLock = 0x5C00,
  FnTruncate = 0x4000,  // DOS cuts a file by a write of 0 bytes
};

struct IsamFile {
  platform::DosFile handle;
  std::string name;  // DOS path

  uint16_t Open(bool readOnly);
  uint16_t Create();
  uint16_t Close();
  // Exactly n bytes at pos: 10070 when the file is shorter.
  uint16_t ReadAt(int64_t pos, std::span<uint8_t> bytes);
  uint16_t WriteAt(int64_t pos, std::span<const uint8_t> bytes);
  uint16_t ExtendWithZeros(int64_t pos, int64_t n);
  uint16_t Size(int64_t& size);
  uint16_t Truncate(int64_t size);
  uint16_t Commit();
};

}  // namespace isam
