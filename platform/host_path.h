#pragma once
// Host path helpers behind the DOS view: lexical clean-up, the parts of a
// path, and errors of path operations the way DOS reports them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::host {

// The host's current directory ("/" when it cannot be read).
std::string CurrentDirectory();
// An absolute path with "." and ".." resolved lexically (never above "/"),
// no doubled and no trailing '/'.
std::string Normalize(std::string_view path);
// A path made absolute against the current directory, then normalized.
std::string Absolute(std::string_view path);
// The folders of an absolute path resolved through the file system (as far
// as they exist); the last component is kept as it is, so a link at the end
// is not followed.
std::string ResolveFolders(const std::string& absPath);
// The path with every link resolved (realpath); false when it cannot be
// (it does not exist, or a component is no folder).
bool RealPath(const std::string& path, std::string& out);
// The components of a normalized absolute path.
std::vector<std::string> Split(std::string_view absPath);
std::string Join(const std::string& dir, std::string_view name);
// Join in place: `name` goes onto the end of `path`.
void Append(std::string& path, std::string_view name);
std::string Parent(const std::string& absPath);

bool IsDirectory(const std::string& path);
// The DOS code of a failed path operation: a missing file in a missing
// folder is "path not found", as DOS tells them apart.
uint16_t ErrorForPath(int err, const std::string& path);

}  // namespace platform::host
