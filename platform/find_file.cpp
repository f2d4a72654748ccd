/*
 * Tries the name as spelled, then walks the folder listing for entries equal to it ignoring case,
 * taking the first one that stat, following links, shows is a regular file.
 */
#include "platform/find_file.h"

#include <sys/stat.h>

#include <vector>

#include "platform/dos_names.h"
#include "platform/host_path.h"

namespace platform {

namespace {
bool IsPlainFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

bool FindFileIn(const std::string& hostDir, std::string_view name, std::string& hostPath) {
  // A name with a slash could reach into another folder, so it is refused, as are empty inputs.
  if (hostDir.empty() || name.empty() || name.find('/') != std::string_view::npos) return false;
  const std::string exact = host::Join(hostDir, name);
  if (IsPlainFile(exact)) {
    hostPath = exact;
    return true;
  }
  std::vector<names::FolderName> entries;
  if (!names::ListFolder(hostDir, entries)) return false;
  for (const auto& entry : entries) {
    if (!names::EqualNoCase(entry.host, name)) continue;
    const std::string candidate = host::Join(hostDir, entry.host);
    if (IsPlainFile(candidate)) {
      hostPath = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace platform
