// Replacing files as one step, for rebuilt files that must never be seen
// half written: second names for backups, rename over the old file, and
// the folder flushed so that the new name survives a power loss.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/host_path.h"

namespace platform {
namespace {

void SyncFolder(const std::string& path) {
  int fd = ::open(host::Parent(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A copy, flushed, with the source's mode: for file systems without links.
uint16_t CopyHost(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return host::ErrorForPath(errno, from);
  struct stat st {};
  ::fstat(in, &st);
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
  if (out < 0) {
    int err = errno;
    ::close(in);
    return err == EEXIST ? static_cast<uint16_t>(DosAccessDenied) : host::ErrorForPath(err, to);
  }
  std::vector<char> buf(1 << 16);
  uint16_t rc = DosOk;
  while (rc == DosOk) {
    ssize_t n = ::read(in, buf.data(), buf.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      rc = DosErrorFromErrno(errno);
      break;
    }
    for (ssize_t done = 0; done < n && rc == DosOk;) {
      ssize_t w = ::write(out, buf.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) rc = w < 0 ? DosErrorFromErrno(errno) : static_cast<uint16_t>(DosDiskWrite);
      else done += w;
    }
  }
  if (rc == DosOk && ::fsync(out) != 0) rc = DosErrorFromErrno(errno);
  ::close(in);
  ::close(out);
  if (rc != DosOk) ::unlink(to.c_str());
  return rc;
}

}  // namespace

DosStatus LinkFile(std::string_view fromDos, std::string_view toDos) {
  std::string from;
  std::string to;
  if (uint16_t rc = DosToHost(fromDos, from); rc != DosOk) return rc;
  if (uint16_t rc = DosToHost(toDos, to); rc != DosOk) return rc;
  if (::link(from.c_str(), to.c_str()) == 0) {
    SyncFolder(to);
    return DosOk;
  }
  int err = errno;
  if (err == EEXIST) return DosAccessDenied;
  if (err != EPERM && err != EXDEV && err != EMLINK && err != ENOTSUP) return host::ErrorForPath(err, from);
  uint16_t rc = CopyHost(from, to);
  if (rc == DosOk) SyncFolder(to);
  return rc;
}

DosStatus ReplaceFile(std::string_view fromDos, std::string_view toDos) {
  std::string from;
  std::string to;
  if (uint16_t rc = DosToHost(fromDos, from); rc != DosOk) return rc;
  if (uint16_t rc = DosToHost(toDos, to); rc != DosOk) return rc;
  if (::rename(from.c_str(), to.c_str()) != 0) return host::ErrorForPath(errno, from);
  SyncFolder(to);
  return DosOk;
}

}  // namespace platform
