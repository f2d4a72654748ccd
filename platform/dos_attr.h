#pragma once
// DOS attributes of a host entry: directory, read-only from the write
// permission, hidden for names beginning with a dot, archive for plain files.
#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace platform {

uint8_t AttributesOf(const std::string& hostPath, const struct stat& st);
// The same for the entry `name` of the folder open as `dirFd`.
uint8_t AttributesAt(int dirFd, const std::string& name, const struct stat& st);

}  // namespace platform
