#pragma once
// Status codes of the record engine and their error classes. Every public
// operation leaves one of these as the engine's status (see engine.h).
#include <cstdint>

namespace isam {

// The status an engine operation ends with: one of the codes below, IsamOk
// for success. It reads and compares as the number (the log shows the same
// codes); a caller that drops one has lost a failure, and the compiler says
// so. A status left unchecked on purpose is cast to void with the reason.
class [[nodiscard]] EngineStatus {
 public:
  constexpr EngineStatus() = default;
  constexpr EngineStatus(uint16_t code) : code_(code) {}
  constexpr operator uint16_t() const { return code_; }

 private:
  uint16_t code_ = 0;
};

inline constexpr uint16_t IsamOk = 0;
inline constexpr uint16_t IsamCreatePathNotFound = 9900;   // DOS create: path not found
inline constexpr uint16_t IsamTooManyOpenFiles = 9901;     // DOS create or open: too many open files
inline constexpr uint16_t IsamFileNotFound = 9903;         // DOS open or delete: file or path not found
inline constexpr uint16_t IsamInvalidHandle = 9904;        // DOS close, seek, read, write or size: invalid handle
inline constexpr uint16_t IsamInvalidAccess = 9908;        // DOS open: invalid access code
inline constexpr uint16_t IsamTooFewBuffers = 10000;       // fewer than 8 page buffers
inline constexpr uint16_t IsamAddSlotUndone = 10001;       // adding a slot failed, journal restored the fileblock
inline constexpr uint16_t IsamFreeSlotUndone = 10002;
inline constexpr uint16_t IsamInsertKeyUndone = 10003;
inline constexpr uint16_t IsamRemoveKeyUndone = 10004;
inline constexpr uint16_t IsamIndexOpenFailed = 10010;     // index file would not open, or the modified marker is set
inline constexpr uint16_t IsamNoDescriptorMemory = 10030;
inline constexpr uint16_t IsamTooManyKeys = 10060;         // the data header names more than 100 keys
inline constexpr uint16_t IsamShortRead = 10070;
inline constexpr uint16_t IsamShortWrite = 10075;          // disk full
inline constexpr uint16_t IsamNotOpen = 10080;             // close of a fileblock that is not open
inline constexpr uint16_t IsamNoFileBlockMemory = 10100;
inline constexpr uint16_t IsamDriveNotReady = 10110;       // busy: worth retrying
inline constexpr uint16_t IsamBadKeyLength = 10120;        // index header key length outside 1..30
inline constexpr uint16_t IsamBadPageLength = 10121;       // index header page length does not fit a key length
inline constexpr uint16_t IsamKeyTooLong = 10125;
inline constexpr uint16_t IsamSlotZeroWrite = 10130;       // writing slot 0 (the header), or a slot never allocated
inline constexpr uint16_t IsamSlotZeroFree = 10135;        // freeing slot 0, or a slot never allocated
inline constexpr uint16_t IsamDosError = 10140;            // any other DOS error
inline constexpr uint16_t IsamCommitFailed = 10150;
inline constexpr uint16_t IsamCloseFailed = 10160;
inline constexpr uint16_t IsamBadKeyNumber = 10164;
inline constexpr uint16_t IsamFreeChainDamaged = 10170;
// A header, index page or record chain holds impossible values (count above
// 62, child or link past the file, tree deeper than 8 levels, a looping
// chain). Files come from other programs and old disks: refuse, never guess.
inline constexpr uint16_t IsamStructureDamaged = 10175;
inline constexpr uint16_t IsamJournalFailed = 10180;
inline constexpr uint16_t IsamKeyNotFound = 10200;
inline constexpr uint16_t IsamRemoveKeyNotFound = 10220;
inline constexpr uint16_t IsamDuplicateKey = 10230;
inline constexpr uint16_t IsamEndOfIndex = 10250;          // next key: no entry after the current one
inline constexpr uint16_t IsamNoSearchPath = 10255;        // next key: the search path is not valid
inline constexpr uint16_t IsamNetworkStartFailed = 10310;  // node number out of range, or unknown network type
inline constexpr uint16_t IsamNetworkStopFailed = 10315;
inline constexpr uint16_t IsamFileBlockUnlockAtClose = 10322;  // close: releasing the fileblock lock failed
inline constexpr uint16_t IsamRecordUnlockAtClose = 10323;     // close: releasing the record locks failed
inline constexpr uint16_t IsamWriteLockBusy = 10330;       // busy: the write lock could not be taken
inline constexpr uint16_t IsamReadLockBusy = 10332;        // busy: the read lock could not be taken
inline constexpr uint16_t IsamRecordLockBusy = 10335;      // busy: another node holds the record
inline constexpr uint16_t IsamLockReleaseFailed = 10340;
inline constexpr uint16_t IsamTempLockReleaseFailed = 10341;  // the operation's temporary read lock
inline constexpr uint16_t IsamGateReleaseFailed = 10342;   // open: giving up the gate failed
inline constexpr uint16_t IsamRecordUnlockFailed = 10345;
inline constexpr uint16_t IsamGateBusy = 10355;            // busy: open found the gate taken
inline constexpr uint16_t IsamNoNetworkMemory = 10356;
inline constexpr uint16_t IsamSharedDosError = 10397;    // a DOS error on a shared or read-only fileblock: busy
inline constexpr uint16_t IsamNotWriteLocked = 10398;      // a change on a shared fileblock without the write lock
inline constexpr uint16_t IsamReplayReadOnly = 10430;      // the journal cannot be replayed through a read-only open
inline constexpr uint16_t IsamDialogFileFailed = 10440;    // dialog file or journal needed but not available
inline constexpr uint16_t IsamBadHandle = 10445;
inline constexpr uint16_t IsamAlreadyStarted = 10450;
inline constexpr uint16_t IsamNotStarted = 10455;

// Error classes: what a caller may do about a status.
enum IsamClass : uint8_t {
  ClassSuccess = 0,
  ClassNotFound = 1,
  ClassBusy = 2,     // worth retrying
  ClassUndone = 3,   // failed, but the fileblock was restored
  ClassError = 4,
};

uint8_t IsamErrorClass(uint16_t code);

}  // namespace isam
