// One open file handle with DOS results.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/dos_fs.h"
#include "platform/host_path.h"

namespace platform {
namespace {

// Disk full on write is the runtime's own code.
uint16_t WriteError(int err) {
  // Write, WriteAt and Truncate report disk full as DosDiskWrite (101) instead of the DosDiskFull
  // (39) the general table gives; every other errno goes through that table.
  return (err == ENOSPC || err == EDQUOT) ? static_cast<uint16_t>(DosDiskWrite) : DosErrorFromErrno(err);
}

}  // namespace

// The result of this close is dropped; a caller that must see a failed close calls Close first.
DosFile::~DosFile() { Close(); }

// The moved-from handle keeps fd_ -1, so its destructor closes nothing and the descriptor has one
// owner.
DosFile::DosFile(DosFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), writable_(other.writable_) {}

// Self-move is skipped, or Close would shut the descriptor about to be taken over.
DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    writable_ = other.writable_;
  }
  return *this;
}

// Any handle already open is closed first, even when the new open then fails, so a failed Open,
// Create or OpenAppend leaves the handle closed.
uint16_t DosFile::OpenHost(const std::string& path, int flags) {
  Close();
  // Non-blocking so that a fifo cannot stall the open; only plain files pass.
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return host::ErrorForPath(errno, path);
  struct stat st {};
  // A directory, fifo, device or socket that did open is closed again and reported as access
  // denied.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return DosAccessDenied;
  }
  // Of the flags given, F_SETFL keeps all that it can change but O_NONBLOCK.
  (void)fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  fd_ = fd;
  // Any access mode but read-only counts as writable, so Lock takes write locks on write-only and
  // read/write handles.
  writable_ = (flags & O_ACCMODE) != O_RDONLY;
  return DosOk;
}

uint16_t DosFile::Open(std::string_view dos, OpenMode mode) {
  std::string path;
  uint16_t rc = DosToHost(dos, path);
  if (rc != DosOk) return rc;
  int flags = mode == OpenMode::Read ? O_RDONLY : mode == OpenMode::Write ? O_WRONLY : O_RDWR;
  return OpenHost(path, flags);
}

uint16_t DosFile::Create(std::string_view dos) {
  std::string path;
  uint16_t rc = DosToHost(dos, path);
  if (rc != DosOk) return rc;
  // The open itself cuts an existing file to zero length; a new file gets mode 0666 less the
  // umask.
  return OpenHost(path, O_RDWR | O_CREAT | O_TRUNC);
}

uint16_t DosFile::OpenAppend(std::string_view dos) {
  std::string path;
  uint16_t rc = DosToHost(dos, path);
  if (rc != DosOk) return rc;
  // Never O_TRUNC: another node may have created the file a moment ago.
  return OpenHost(path, O_WRONLY | O_APPEND | O_CREAT);
}

uint16_t DosFile::Close() {
  // fd_ is cleared before close runs, so even a failed close leaves the handle closed, and a
  // second Close reports DosInvalidHandle.
  if (fd_ < 0) return DosInvalidHandle;
  int fd = std::exchange(fd_, -1);
  return ::close(fd) == 0 ? static_cast<uint16_t>(DosOk) : DosErrorFromErrno(errno);
}

uint16_t DosFile::Read(void* buf, size_t n, size_t& got) {
  got = 0;
  if (fd_ < 0) return DosInvalidHandle;
  auto* p = static_cast<char*>(buf);
  // Short reads do not end the loop: it stops only at n bytes, end of file or an error, and got
  // counts what was read even when an error is returned.
  while (got < n) {
    ssize_t r = ::read(fd_, p + got, n - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      return DosErrorFromErrno(errno);
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return DosOk;
}

uint16_t DosFile::ReadAt(int64_t pos, void* buf, size_t n) {
  if (fd_ < 0) return DosInvalidHandle;
  if (pos < 0) return DosInvalidFunction;
  auto* p = static_cast<char*>(buf);
  size_t got = 0;
  while (got < n) {
    ssize_t r = ::pread(fd_, p + got, n - got, static_cast<off_t>(pos + static_cast<int64_t>(got)));
    if (r < 0) {
      if (errno == EINTR) continue;
      return DosErrorFromErrno(errno);
    }
    // End of file before n bytes is DosDiskRead even after a partial copy: asking 10 bytes at pos
    // 95 of a 100-byte file copies 5, then fails.
    if (r == 0) return DosDiskRead;
    got += static_cast<size_t>(r);
  }
  return DosOk;
}

uint16_t DosFile::Write(const void* buf, size_t n) {
  if (fd_ < 0) return DosInvalidHandle;
  const auto* p = static_cast<const char*>(buf);
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(fd_, p + done, n - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return WriteError(errno);
    }
    // A write of zero bytes without an error is taken as a full disk, so the loop cannot spin.
    if (w == 0) return DosDiskWrite;
    done += static_cast<size_t>(w);
  }
  return DosOk;
}

uint16_t DosFile::WriteAt(int64_t pos, const void* buf, size_t n) {
  if (fd_ < 0) return DosInvalidHandle;
  if (pos < 0) return DosInvalidFunction;
  const auto* p = static_cast<const char*>(buf);
  size_t done = 0;
  while (done < n) {
    // Each pwrite aims at pos plus what is already written, so a partial write resumes where it
    // stopped.
    ssize_t w = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(pos + static_cast<int64_t>(done)));
    if (w < 0) {
      if (errno == EINTR) continue;
      return WriteError(errno);
    }
    if (w == 0) return DosDiskWrite;
    done += static_cast<size_t>(w);
  }
  return DosOk;
}

uint16_t DosFile::Seek(int64_t pos) {
  if (fd_ < 0) return DosInvalidHandle;
  if (pos < 0) return DosInvalidFunction;
  return ::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0 ? DosErrorFromErrno(errno) : static_cast<uint16_t>(DosOk);
}

uint16_t DosFile::Position(int64_t& pos) {
  if (fd_ < 0) return DosInvalidHandle;
  off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) return DosErrorFromErrno(errno);
  pos = static_cast<int64_t>(at);
  return DosOk;
}

uint16_t DosFile::Size(int64_t& size) {
  if (fd_ < 0) return DosInvalidHandle;
  struct stat st {};
  if (fstat(fd_, &st) != 0) return DosErrorFromErrno(errno);
  size = static_cast<int64_t>(st.st_size);
  return DosOk;
}

uint16_t DosFile::Stamp(uint32_t& stamp) {
  int64_t size = 0;
  return StampAndSize(stamp, size);
}

uint16_t DosFile::StampAndSize(uint32_t& stamp, int64_t& size) {
  if (fd_ < 0) return DosInvalidHandle;
  struct stat st {};
  if (fstat(fd_, &st) != 0) return DosErrorFromErrno(errno);
  stamp = StampFromUnixTime(static_cast<int64_t>(st.st_mtime));
  size = static_cast<int64_t>(st.st_size);
  return DosOk;
}

uint16_t DosFile::SetStamp(uint32_t stamp) {
  if (fd_ < 0) return DosInvalidHandle;
  // times[0] is the access time, kept by UTIME_OMIT; times[1] is the modification time, set in
  // whole seconds from the packed stamp.
  struct timespec times[2] {};
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(UnixTimeFromStamp(stamp));
  times[1].tv_nsec = 0;
  return ::futimens(fd_, times) != 0 ? DosErrorFromErrno(errno) : static_cast<uint16_t>(DosOk);
}

uint16_t DosFile::Truncate(int64_t size) {
  if (fd_ < 0) return DosInvalidHandle;
  if (size < 0) return DosInvalidFunction;
  return ::ftruncate(fd_, static_cast<off_t>(size)) != 0 ? WriteError(errno) : static_cast<uint16_t>(DosOk);
}

uint16_t DosFile::Commit() {
  if (fd_ < 0) return DosInvalidHandle;
  // The data and what reading it back needs (its size), not the time stamps.
  return ::fdatasync(fd_) != 0 ? DosErrorFromErrno(errno) : static_cast<uint16_t>(DosOk);
}

namespace {

// F_OFD_SETLK never waits: a region held through another open file description fails at once.
uint16_t SetRegionLock(int fd, short type, int64_t offset, int64_t length) {
  if (fd < 0) return DosInvalidHandle;
  // A zero length would mean "to the end of the file and beyond" here.
  if (offset < 0 || length <= 0) return DosInvalidFunction;
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;  // required for open-file-description locks
  while (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return DosLockViolation;
    return DosErrorFromErrno(errno);
  }
  return DosOk;
}

}  // namespace

uint16_t DosFile::Lock(int64_t offset, int64_t length) {
  // A shared read lock is all a read-only descriptor can take; a write lock needs one open for
  // writing.
  return SetRegionLock(fd_, writable_ ? F_WRLCK : F_RDLCK, offset, length);
}

uint16_t DosFile::Unlock(int64_t offset, int64_t length) { return SetRegionLock(fd_, F_UNLCK, offset, length); }

}  // namespace platform
