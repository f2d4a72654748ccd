/*
 * Turns a PATH value into DOS directories. Split cuts it on ";", and entries not starting with "/"
 * are kept as written. Entries starting with "/" are cut again on ":", and each host folder is
 * converted with HostToDos.
 */
#include "wildcat/search_path.h"

#include <cstdlib>

#include "platform/dos_fs.h"

namespace wildcat {

namespace {

// Empty parts are kept, so "a;;b" gives three parts and an empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

std::vector<std::string> SearchPathDirectories(std::string_view pathVariable) {
  std::vector<std::string> dirs;
  for (std::string_view entry : Split(pathVariable, ';')) {
    if (entry.empty()) continue;
    if (entry.front() != '/') {
      dirs.emplace_back(entry);
      continue;
    }
    for (std::string_view host : Split(entry, ':')) {
      std::string dos;
      if (!host.empty() && platform::HostToDos(host, dos)) dirs.push_back(dos);
    }
  }
  return dirs;
}

std::vector<std::string> SearchPathDirectories() {
  const char* path = std::getenv("PATH");
  // Without PATH the single empty part is skipped, so the list is empty.
  return SearchPathDirectories(path == nullptr ? std::string_view() : std::string_view(path));
}

}  // namespace wildcat
