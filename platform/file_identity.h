#pragma once
// Which file a host path names now: two paths name the same file (or
// folder) when their identities are equal, and a file replaced under its
// name gets another identity.
#include <cstdint>
#include <string>

namespace platform {

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// False when nothing is there.
bool IdentityOf(const std::string& hostPath, FileIdentity& identity);

}  // namespace platform
