#include "platform/dos_attr.h"

#include <fcntl.h>
#include <unistd.h>

#include <string_view>

#include "platform/dos_fs.h"

namespace platform {

namespace {

// `accessPath` is what access() is asked about, relative to `dirFd`.
uint8_t Attributes(int dirFd, const char* accessPath, std::string_view name, const struct stat& st) {
  uint8_t attr = 0;
  if (S_ISDIR(st.st_mode)) {
    attr |= AttrDirectory;
  } else {
    attr |= AttrArchive;
    // The mode bits tell even when the program may write anyway (as root).
    if ((st.st_mode & S_IWUSR) == 0 || ::faccessat(dirFd, accessPath, W_OK, 0) != 0) attr |= AttrReadOnly;
  }
  if (!name.empty() && name[0] == '.') attr |= AttrHidden;
  return attr;
}

}  // namespace

uint8_t AttributesOf(const std::string& hostPath, const struct stat& st) {
  const size_t slash = hostPath.rfind('/');
  const std::string_view name =
      slash == std::string::npos ? std::string_view() : std::string_view(hostPath).substr(slash + 1);
  return Attributes(AT_FDCWD, hostPath.c_str(), name, st);
}

uint8_t AttributesAt(int dirFd, const std::string& name, const struct stat& st) {
  return Attributes(dirFd, name.c_str(), name, st);
}

}  // namespace platform
