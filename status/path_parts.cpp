#include "status/path_parts.h"

namespace status {

std::string FileNamePart(std::string_view path) {
  const size_t cut = path.find_last_of("\\:");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string DirectoryPart(std::string_view path) {
  const size_t cut = path.find_last_of("\\:");
  if (cut == std::string_view::npos) return {};
  if (path[cut] == ':') return std::string(path.substr(0, cut + 1));
  // A backslash right after the drive (or at the start) is the root itself.
  if (cut == 0 || path[cut - 1] == ':') return std::string(path.substr(0, cut + 1));
  return std::string(path.substr(0, cut));
}

}  // namespace status
