#pragma once
// DOS error codes, the results every file operation of the program reports.
#include <cstdint>

namespace platform {

enum DosError : uint16_t {
  DosOk = 0,
  DosInvalidFunction = 1,
  DosFileNotFound = 2,
  DosPathNotFound = 3,
  DosTooManyOpenFiles = 4,
  DosAccessDenied = 5,
  DosInvalidHandle = 6,
  DosInvalidDrive = 15,
  DosCurrentDirectory = 16,  // removing the current directory
  DosNotSameDevice = 17,
  DosNoMoreFiles = 18,
  DosWriteProtected = 19,
  DosReadFault = 30,
  DosGeneralFailure = 31,
  DosSharingViolation = 32,
  DosLockViolation = 33,
  DosDiskFull = 39,
  DosFileExists = 80,
  DosDiskRead = 100,   // read past end of file (the runtime's code)
  DosDiskWrite = 101,  // disk full on write (the runtime's code)
};

// The result of a file operation: a DOS error code, DosOk for success. It
// reads and compares as the number (the log and the board see the same
// codes); a caller that drops one has lost a failure, and the compiler says
// so. A result left unchecked on purpose is cast to void with the reason.
class [[nodiscard]] DosStatus {
 public:
  constexpr DosStatus() = default;
  constexpr DosStatus(uint16_t code) : code_(code) {}
  constexpr operator uint16_t() const { return code_; }
  constexpr bool Ok() const { return code_ == DosOk; }

 private:
  uint16_t code_ = DosOk;
};

// Translates a host errno into the nearest DOS error code.
uint16_t DosErrorFromErrno(int err);

}  // namespace platform
