#pragma once
// The DOS view of the host file system. Every path the program handles is a
// DOS path (C:\BBS\UPLOADS\FOO.ZIP); the drive map (VELTRANE_DRIVES, e.g.
// "C=/srv/bbs/c;D=/srv/bbs/d") names the host folder of each drive letter.
// Results are DOS error codes (dos_error.h); 0 is success.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"
#include "platform/dos_wildcard.h"

namespace platform {

// DOS file attributes.
constexpr uint8_t AttrReadOnly = 0x01;
constexpr uint8_t AttrHidden = 0x02;
constexpr uint8_t AttrSystem = 0x04;
constexpr uint8_t AttrVolumeId = 0x08;
constexpr uint8_t AttrDirectory = 0x10;
constexpr uint8_t AttrArchive = 0x20;
constexpr uint8_t AttrAnyFile = 0x3F;

// --- drive map -------------------------------------------------------------
// Replaces the drive map (the form of VELTRANE_DRIVES: entries "L=/folder"
// separated by ";"). Until called, the map comes from VELTRANE_DRIVES, or,
// when that is unset or empty, is "C=/;W=" and the folder for temporary
// files ($TMPDIR when it is an absolute folder, else /var/tmp).
void SetDriveMap(std::string_view spec);
// What is wrong with the map ("" when it is sound): the first entry that is
// not a drive letter, "=" and an absolute folder, or maps a letter a second
// time. The sound entries are mapped all the same; a program must not work
// on a map with a fault, since a path could land on the wrong folder.
std::string DriveMapFault();
// Forgets the map: the next use reads VELTRANE_DRIVES again.
void ReloadDriveMap();
// The work drive of the built-in map (W:) when that map is in effect
// (VELTRANE_DRIVES unset or empty); '\0' when a map was given.
constexpr char DefaultWorkDriveLetter = 'W';
char DefaultWorkDrive();
// Host folder of a drive letter, empty when the letter is not mapped.
std::string DriveRoot(char letter);

// --- translation -------------------------------------------------------------
// Host path (absolute or relative to the current directory) to its DOS path,
// through the drive whose folder is the longest prefix. False when no drive
// holds it.
bool HostToDos(std::string_view host, std::string& dos);
// DOS path (absolute, drive-relative or relative to the current directory) to
// the host path: each existing component matched ignoring case (exact match
// wins, aliases map back); components that do not exist are kept as spelled.
uint16_t DosToHost(std::string_view dos, std::string& host);
// A command-line path in either form to a full DOS path.
bool ToDosPath(std::string_view hostOrDos, std::string& dos);

// --- directories -------------------------------------------------------------
std::string CurrentDirectory();  // DOS form, e.g. C:\BBS
DosStatus ChangeDirectory(std::string_view dos);
DosStatus MakeDirectory(std::string_view dos);
DosStatus RemoveDirectory(std::string_view dos);
std::string OwnExecutablePath();  // DOS form of /proc/self/exe

struct DirEntry {
  std::string name;  // DOS name (upper case, or STEM~N.EXT alias)
  uint8_t attr = 0;
  uint32_t stamp = 0;  // DOS packed date (high word) and time (low word)
  int64_t size = 0;
};
// Entries of the pattern's folder whose names match its last component (DOS
// wildcards: '*', '?', "*.*" matches every name) and whose attributes fit the
// mask as DOS's find-first does, in name order. "." and ".." are never given.
// No match: DosNoMoreFiles; a missing folder: DosPathNotFound. Links are
// never given, so a search cannot lead out of the board's folders.
DosStatus FindFiles(std::string_view dosPattern, uint8_t attrMask, std::vector<DirEntry>& out);

// --- single files -------------------------------------------------------------
bool FileExists(std::string_view dos);  // a plain file
bool DirectoryExists(std::string_view dos);
DosStatus EraseFile(std::string_view dos);
DosStatus RenameFile(std::string_view fromDos, std::string_view toDos);  // also moves on one drive
// True when other entries of the file's folder differ from its host name
// in case alone (or the folder cannot be read): renaming the file away
// would hand its DOS name to one of them.
bool NameSharedByCase(std::string_view dos);
DosStatus GetFileAttr(std::string_view dos, uint8_t& attr);
DosStatus SetFileAttr(std::string_view dos, uint8_t attr);
DosStatus GetFileStamp(std::string_view dos, uint32_t& stamp);
DosStatus SetFileStamp(std::string_view dos, uint32_t stamp);
DosStatus GetFileSize(std::string_view dos, int64_t& size);
// A second name for an existing file (a hard link; a copy where the file
// system has no links). The new name must not exist yet.
DosStatus LinkFile(std::string_view fromDos, std::string_view toDos);
// Puts a finished file in place of another in one step: the target, when it
// exists, is replaced, never missing, and the change is flushed to disk.
DosStatus ReplaceFile(std::string_view fromDos, std::string_view toDos);
// Other processes of this machine that hold the file open (as far as the
// system lets this user see them); the process ids, this one left out.
DosStatus ProcessesHoldingFile(std::string_view dos, std::vector<int>& pids);

// --- drives --------------------------------------------------------------------
// A mapped drive is a hard disk, a RAM disk (its folder on tmpfs or ramfs)
// or a network drive (its folder on NFS, SMB/CIFS, AFS, Ceph, 9P, or a
// user-space file system); an unmapped letter, or one whose folder cannot be
// reached, is invalid or not ready.
enum class DriveClass { Invalid, HardDisk, RamDisk, Network };
DriveClass GetDriveClass(char letter);
DosStatus DriveFreeSpace(char letter, int64_t& bytes);

// --- open files --------------------------------------------------------------------
enum class OpenMode { Read, Write, ReadWrite };

// One open file handle. Descriptors are close-on-exec.
class DosFile {
 public:
  DosFile() = default;
  ~DosFile();
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;

  uint16_t Open(std::string_view dos, OpenMode mode);
  uint16_t Create(std::string_view dos);  // create or truncate, read/write
  // Opens for appending, creating the file when it does not exist. Every
  // Write then lands at the end of the file as one piece, so several
  // processes appending whole lines or blocks never overwrite each other.
  uint16_t OpenAppend(std::string_view dos);
  uint16_t Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Reads up to n bytes; got tells how many (0 at end of file).
  uint16_t Read(void* buf, size_t n, size_t& got);
  // Reads exactly n bytes at pos: DosDiskRead when the file is shorter.
  // ReadAt and WriteAt leave the file position as it is.
  uint16_t ReadAt(int64_t pos, void* buf, size_t n);
  uint16_t Write(const void* buf, size_t n);
  uint16_t WriteAt(int64_t pos, const void* buf, size_t n);
  uint16_t Seek(int64_t pos);
  uint16_t Position(int64_t& pos);
  uint16_t Size(int64_t& size);
  // The file's date and time, read or set through the handle (one look-up
  // of the name for both the open and the stamp).
  uint16_t Stamp(uint32_t& stamp);
  uint16_t SetStamp(uint32_t stamp);
  uint16_t StampAndSize(uint32_t& stamp, int64_t& size);  // one look for both
  uint16_t Truncate(int64_t size);
  uint16_t Commit();  // flush to disk

  // Region locks (open-file-description write locks, never waiting): two
  // handles exclude each other even within one process. Refused: DosLockViolation.
  // A handle opened for reading only can take read locks alone, which keep
  // writers out but not other readers.
  uint16_t Lock(int64_t offset, int64_t length);
  uint16_t Unlock(int64_t offset, int64_t length);

  int NativeHandle() const { return fd_; }

 private:
  uint16_t OpenHost(const std::string& path, int flags);

  int fd_ = -1;
  bool writable_ = false;  // a read-only handle takes read locks
};

// --- stamps --------------------------------------------------------------------
// DOS packed stamps in local time; seconds rounded down to even; before 1980
// counts as 1 January 1980 00:00:00.
uint32_t StampFromUnixTime(int64_t unixSeconds);
int64_t UnixTimeFromStamp(uint32_t stamp);
uint32_t PackStamp(int year, int month, int day, int hour, int minute, int second);
struct StampParts {
  int year, month, day, hour, minute, second;
};
StampParts UnpackStamp(uint32_t stamp);

}  // namespace platform
