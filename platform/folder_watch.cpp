/*
 * Wraps one non-blocking inotify descriptor: Add registers a folder for moved-in and
 * close-after-write events and keeps its watch number beside the path, and Take drains every
 * pending event, mapping each named one back to its folder.
 */
#include "platform/folder_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

FolderWatch::FolderWatch() { fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC); }

FolderWatch::~FolderWatch() {
  if (fd_ >= 0) ::close(fd_);
}

bool FolderWatch::Add(const std::string& hostFolder) {
  if (fd_ < 0) return false;
  const int wd = ::inotify_add_watch(fd_, hostFolder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_ONLYDIR);
  if (wd < 0) return false;
  folders_.emplace_back(wd, hostFolder);
  return true;
}

std::vector<ArrivedFile> FolderWatch::Take(bool& overflowed) {
  std::vector<ArrivedFile> arrived;
  overflowed = false;
  if (fd_ < 0) return arrived;
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Once no events are left, the non-blocking read fails with EAGAIN, which ends the drain.
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof event;
      at += static_cast<ssize_t>(sizeof event + event.len);
      if (event.mask & IN_Q_OVERFLOW) {
        overflowed = true;
        continue;
      }
      if (event.len == 0) continue;
      // Adding one folder twice gives the same watch number, so each arrival there is reported
      // once per pair.
      for (const auto& [wd, folder] : folders_) {
        if (wd == event.wd) arrived.push_back({folder, std::string(name, ::strnlen(name, event.len))});
      }
    }
  }
  return arrived;
}

}  // namespace platform
