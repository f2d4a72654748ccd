/*
 * Forms the names of companion files by cutting the executable's own path at its first dot and
 * appending an extension.
 */
#include "config/companion_names.h"

#include "platform/dos_fs.h"

namespace config {

std::string BaseName(std::string_view path) { return std::string(path.substr(0, path.find('.'))); }

std::string OwnPath() { return platform::OwnExecutablePath(); }

std::string CompanionName(std::string_view extension) {
  return BaseName(OwnPath()) + std::string(extension);
}

}  // namespace config
