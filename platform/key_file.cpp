#include "platform/key_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

struct KeyFileState {
  std::string path;
  off_t taken = 0;  // bytes of the file already handed on
};

// Never destroyed: the exit chain draws the last screen after the static
// objects are gone.
KeyFileState& State() {
  static KeyFileState* state = new KeyFileState;
  return *state;
}

}  // namespace

void TakeKeyFileBytes(KeyDecoder& decoder) {
  const char* path = std::getenv(KeyFileVariable);
  if (path == nullptr || *path == '\0') return;
  KeyFileState& state = State();
  if (state.path != path) {
    state.path = path;
    state.taken = 0;
  }
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;  // no key pressed yet
  uint8_t buffer[64];
  ssize_t n;
  bool any = false;
  while ((n = ::pread(fd, buffer, sizeof buffer, state.taken)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (ssize_t i = 0; i < n; ++i) decoder.Feed(buffer[i]);
    state.taken += n;
    any = true;
  }
  ::close(fd);
  if (any) decoder.Timeout();
}

}  // namespace platform
