#include "platform/saved_directory.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

SavedCurrentDirectory::SavedCurrentDirectory() { fd_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

SavedCurrentDirectory::~SavedCurrentDirectory() {
  if (fd_ < 0) return;
  // Nothing better can be done if the folder went away meanwhile.
  [[maybe_unused]] int rc = ::fchdir(fd_);
  ::close(fd_);
}

}  // namespace platform
