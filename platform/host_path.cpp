/*
 * Host path helpers: Split breaks an absolute path into its components, and Normalize rebuilds a
 * path from them with "." and ".." resolved. Absolute and ResolveFolders build on those two, and
 * ResolveFolders uses RealPath to resolve the folders that exist. ErrorForPath turns the errno of
 * a failed path operation into a DOS code.
 */
#include "platform/host_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/dos_error.h"

namespace platform::host {

std::string CurrentDirectory() {
  std::string buf(PATH_MAX, '\0');
  if (getcwd(buf.data(), buf.size()) == nullptr) return "/";
  // getcwd ends the text with a terminator, so this cuts the string down from PATH_MAX to the
  // path's real length.
  buf.resize(buf.find('\0'));
  return buf;
}

std::vector<std::string> Split(std::string_view absPath) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < absPath.size()) {
    size_t j = absPath.find('/', i);
    if (j == std::string_view::npos) j = absPath.size();
    // Empty components from a leading, doubled or trailing '/' are skipped, so "/a//b/" gives
    // {"a", "b"}.
    if (j > i) parts.emplace_back(absPath.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

std::string Normalize(std::string_view path) {
  std::vector<std::string> kept;
  for (auto& part : Split(path)) {
    if (part == ".") continue;
    if (part == "..") {
      // A ".." at the root is dropped, which keeps the result from going above "/".
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(std::move(part));
  }
  std::string out;
  for (const auto& part : kept) out += "/" + part;
  return out.empty() ? "/" : out;
}

std::string Absolute(std::string_view path) {
  if (!path.empty() && path[0] == '/') return Normalize(path);
  return Normalize(CurrentDirectory() + "/" + std::string(path));
}

std::string Join(const std::string& dir, std::string_view name) {
  std::string path;
  path.reserve(dir.size() + 1 + name.size());
  path = dir;
  Append(path, name);
  return path;
}

void Append(std::string& path, std::string_view name) {
  // At the root no separator is added, so Append("/", "x") gives "/x" and not "//x".
  if (path != "/") path += '/';
  path.append(name);
}

std::string Parent(const std::string& absPath) {
  size_t slash = absPath.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return absPath.substr(0, slash);
}

std::string ResolveFolders(const std::string& absPath) {
  if (absPath == "/") return absPath;
  std::vector<std::string> parts = Split(absPath);
  std::string last = parts.back();
  parts.pop_back();
  // Find the longest existing folder prefix and resolve it; keep the rest.
  for (size_t n = parts.size() + 1; n-- > 0;) {
    std::string prefix;
    for (size_t i = 0; i < n; ++i) prefix += "/" + parts[i];
    if (prefix.empty()) prefix = "/";
    std::string out;
    if (!RealPath(prefix, out)) continue;
    for (size_t i = n; i < parts.size(); ++i) out = Join(out, parts[i]);
    return Normalize(Join(out, last));
  }
  return absPath;
}

bool RealPath(const std::string& path, std::string& out) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return false;
  out = real;
  std::free(real);
  return true;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

uint16_t ErrorForPath(int err, const std::string& path) {
  if (err == ENOTDIR || err == ENAMETOOLONG || err == ELOOP) return DosPathNotFound;
  // For ENOENT, a parent that is missing or is no folder makes it "path not found". When the
  // parent folder exists, DosErrorFromErrno gives the code.
  if (err == ENOENT && !IsDirectory(Parent(path))) return DosPathNotFound;
  return DosErrorFromErrno(err);
}

}  // namespace platform::host
