#include "platform/dos_attr.h"

#include <unistd.h>

#include "platform/dos_fs.h"

namespace platform {

uint8_t AttributesOf(const std::string& hostPath, const struct stat& st) {
  uint8_t attr = 0;
  if (S_ISDIR(st.st_mode)) {
    attr |= AttrDirectory;
  } else {
    attr |= AttrArchive;
    // The mode bits tell even when the program may write anyway (as root).
    if ((st.st_mode & S_IWUSR) == 0 || ::access(hostPath.c_str(), W_OK) != 0) attr |= AttrReadOnly;
  }
  size_t slash = hostPath.rfind('/');
  if (slash != std::string::npos && slash + 1 < hostPath.size() && hostPath[slash + 1] == '.') attr |= AttrHidden;
  return attr;
}

}  // namespace platform
