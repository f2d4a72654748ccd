/*
 * Wraps a platform::DosFile so that each operation ends in an engine status. A DOS error is
 * recorded with its DOS function number and mapped to an Isam code. Reads and writes are split
 * into pieces of at most 65520 bytes, advancing the position after each. Writes and truncation
 * first ask the engine's beforeWrite hook, and a refusal is reported as a full disk.
 */
#include "isam/isam_file.h"

#include <algorithm>
#include <array>

#include "isam/engine.h"
#include "isam/isam_status.h"

namespace isam {

namespace {

constexpr size_t MaxTransfer = 65520;  // largest single DOS transfer
constexpr size_t ZeroChunk = 1024;
constexpr uint16_t DosInvalidAccessCode = 12;

// Records the DOS error with its function and passes status through, so each mapping below is a
// single return.
uint16_t Fail(uint16_t dosError, uint16_t function, uint16_t status) {
  RecordDosError(dosError, function);
  return status;
}

// Close, seek, read, write and size failures.
uint16_t TransferFailure(uint16_t dosError, uint16_t function) {
  switch (dosError) {
    case platform::DosInvalidHandle:
      return Fail(dosError, function, IsamInvalidHandle);
    case platform::DosDiskRead:
      return Fail(dosError, function, IsamShortRead);
    case platform::DosDiskWrite:
    case platform::DosDiskFull:
      return Fail(dosError, function, IsamShortWrite);
    default:
      return Fail(dosError, function, IsamDosError);
  }
}

}  // namespace

uint16_t IsamFile::Open(bool readOnly) {
  uint16_t err = handle.Open(name, readOnly ? platform::OpenMode::Read : platform::OpenMode::ReadWrite);
  switch (err) {
    case platform::DosOk:
      return IsamOk;
    case platform::DosFileNotFound:
    case platform::DosPathNotFound:
      return Fail(err, FnOpen, IsamFileNotFound);
    case platform::DosTooManyOpenFiles:
      return Fail(err, FnOpen, IsamTooManyOpenFiles);
    // Error 12 has no platform constant here, so it is compared by this local value.
    case DosInvalidAccessCode:
      return Fail(err, FnOpen, IsamInvalidAccess);
    default:
      return Fail(err, FnOpen, IsamDosError);
  }
}

uint16_t IsamFile::Create() {
  uint16_t err = handle.Create(name);
  switch (err) {
    case platform::DosOk:
      return IsamOk;
    case platform::DosPathNotFound:
      return Fail(err, FnCreate, IsamCreatePathNotFound);
    case platform::DosTooManyOpenFiles:
      return Fail(err, FnCreate, IsamTooManyOpenFiles);
    default:
      return Fail(err, FnCreate, IsamDosError);
  }
}

uint16_t IsamFile::Close() {
  // Closing a handle that is not open succeeds, so Close may be called again after a close.
  if (!handle.IsOpen()) return IsamOk;
  uint16_t err = handle.Close();
  return err == platform::DosOk ? IsamOk : TransferFailure(err, FnClose);
}

uint16_t IsamFile::ReadAt(int64_t pos, std::span<uint8_t> bytes) {
  while (!bytes.empty()) {
    // Example: a 70000-byte read is done as 65520 bytes at pos, then 4480 bytes at pos + 65520.
    // The first failure returns at once, and later pieces are not read.
    size_t n = std::min(bytes.size(), MaxTransfer);
    uint16_t err = handle.ReadAt(pos, bytes.data(), n);
    if (err != platform::DosOk) return TransferFailure(err, FnRead);
    pos += static_cast<int64_t>(n);
    bytes = bytes.subspan(n);
  }
  return IsamOk;
}

uint16_t IsamFile::WriteAt(int64_t pos, std::span<const uint8_t> bytes) {
  // A hook that returns false refuses the whole write before any byte is written, and this is
  // reported as IsamShortWrite through the disk-full mapping.
  if (const auto& hook = TheEngine().beforeWrite; hook && !hook()) return TransferFailure(platform::DosDiskFull, FnWrite);
  while (!bytes.empty()) {
    size_t n = std::min(bytes.size(), MaxTransfer);
    uint16_t err = handle.WriteAt(pos, bytes.data(), n);
    if (err != platform::DosOk) return TransferFailure(err, FnWrite);
    pos += static_cast<int64_t>(n);
    bytes = bytes.subspan(n);
  }
  return IsamOk;
}

uint16_t IsamFile::ExtendWithZeros(int64_t pos, int64_t n) {
  static constexpr std::array<uint8_t, ZeroChunk> zeros{};
  while (n > 0) {
    // Example: n = 2500 writes pieces of 1024, 1024 and 452 bytes. A failed piece returns its
    // status, and the pieces before it stay written.
    size_t piece = static_cast<size_t>(std::min<int64_t>(n, ZeroChunk));
    if (uint16_t st = WriteAt(pos, std::span(zeros.data(), piece)); st != IsamOk) return st;
    pos += static_cast<int64_t>(piece);
    n -= static_cast<int64_t>(piece);
  }
  return IsamOk;
}

uint16_t IsamFile::Size(int64_t& size) {
  uint16_t err = handle.Size(size);
  // A size failure is recorded under FnSeek.
  return err == platform::DosOk ? IsamOk : TransferFailure(err, FnSeek);
}

uint16_t IsamFile::Truncate(int64_t size) {
  if (const auto& hook = TheEngine().beforeWrite; hook && !hook()) return TransferFailure(platform::DosDiskFull, FnTruncate);
  uint16_t err = handle.Truncate(size);
  return err == platform::DosOk ? IsamOk : TransferFailure(err, FnTruncate);
}

uint16_t IsamFile::Commit() {
  uint16_t err = handle.Commit();
  // Any commit error becomes IsamCommitFailed rather than going through the transfer mapping.
  return err == platform::DosOk ? IsamOk : Fail(err, FnCommit, IsamCommitFailed);
}

}  // namespace isam
