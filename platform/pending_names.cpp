#include "platform/pending_names.h"

#include <map>
#include <utility>

#include "platform/dos_names.h"

namespace platform::names {

namespace {

// (host folder, upper-case DOS name) -> host name; process-global like the
// drive map.
std::map<std::pair<std::string, std::string>, std::string>& Pending() {
  static std::map<std::pair<std::string, std::string>, std::string> pending;
  return pending;
}

}  // namespace

void NotePendingName(const std::string& hostDir, const std::string& dosName, const std::string& hostName) {
  Pending()[{hostDir, Upper(dosName)}] = hostName;
}

bool PendingName(const std::string& hostDir, std::string_view dosName, std::string& hostName) {
  const auto it = Pending().find({hostDir, Upper(dosName)});
  if (it == Pending().end()) return false;
  hostName = it->second;
  return true;
}

}  // namespace platform::names
