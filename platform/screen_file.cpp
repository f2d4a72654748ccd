#include "platform/screen_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

struct Published {
  std::string path;
  CellGrid cells{};
};

// Never destroyed: the exit chain draws the last screen after the static
// objects are gone.
Published& Last() {
  static Published* last = new Published;
  return *last;
}

bool WriteWhole(int fd, const uint8_t* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

void PublishScreenCells(const CellGrid& cells) {
  const char* path = std::getenv(ScreenFileVariable);
  if (path == nullptr || *path == '\0') return;
  Published& last = Last();
  if (last.path == path && last.cells == cells) return;

  std::array<uint8_t, ScreenFileBytes> bytes{};
  size_t at = 0;
  for (const auto& row : cells)
    for (const Cell& cell : row) {
      bytes[at++] = cell.ch;
      bytes[at++] = cell.attr;
    }
  // A screen that cannot be published is only not seen: the run goes on.
  const std::string fresh = std::string(path) + ".new";
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const bool written = WriteWhole(fd, bytes.data(), bytes.size());
  if (::close(fd) != 0 || !written || ::rename(fresh.c_str(), path) != 0) {
    ::unlink(fresh.c_str());
    return;
  }
  last.path = path;
  last.cells = cells;
}

}  // namespace platform
