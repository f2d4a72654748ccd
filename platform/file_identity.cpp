/*
 * Fills an identity from stat's device and inode; as stat follows links, a link matches its
 * target.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

namespace platform {

bool IdentityOf(const std::string& hostPath, FileIdentity& identity) {
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) return false;
  identity.device = st.st_dev;
  identity.inode = st.st_ino;
  return true;
}

}  // namespace platform
