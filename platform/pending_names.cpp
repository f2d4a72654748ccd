#include "platform/pending_names.h"

#include <vector>

#include "platform/dos_names.h"

namespace platform::names {

namespace {

struct Pending {
  std::string hostDir;
  std::string dosName;  // upper case
  std::string hostName;
};

// A run names only a few new files by host path; the newest are kept, so a
// process that translates many paths (a long-running tool) stays small.
constexpr size_t MostPending = 64;

// Process-global like the drive map.
std::vector<Pending>& Noted() {
  static std::vector<Pending> noted;
  return noted;
}

}  // namespace

void NotePendingName(const std::string& hostDir, const std::string& dosName, const std::string& hostName) {
  std::vector<Pending>& noted = Noted();
  const std::string upper = Upper(dosName);
  for (Pending& p : noted) {
    if (p.hostDir == hostDir && p.dosName == upper) {
      p.hostName = hostName;
      return;
    }
  }
  if (noted.size() >= MostPending) noted.erase(noted.begin());
  noted.push_back({hostDir, upper, hostName});
}

bool PendingName(const std::string& hostDir, std::string_view dosName, std::string& hostName) {
  const std::string upper = Upper(dosName);
  for (const Pending& p : Noted()) {
    if (p.hostDir == hostDir && p.dosName == upper) {
      hostName = p.hostName;
      return true;
    }
  }
  return false;
}

}  // namespace platform::names
