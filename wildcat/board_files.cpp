#include "wildcat/board_files.h"

#include "config/config_record.h"

namespace wildcat {

std::string DirectoryOf(std::string_view path) {
  size_t cut = path.find_last_of("\\:");
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (!out.empty() && out.back() != '\\' && out.back() != ':') out += '\\';
  out += name;
  return out;
}

std::string BoardFile(std::string_view name) {
  return DirectoryOf(config::Config.MakeWildPath.Text()) + std::string(name);
}

}  // namespace wildcat
