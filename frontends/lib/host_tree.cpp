/*
 * Host-folder helpers: removing trees without following links, creating folder chains, normalising
 * paths, copying bytes, and collecting files that match a DOS mask. CollectFiles resolves each
 * folder step of the pattern ignoring case through FolderStep, then Collect walks the sorted
 * entries from Entries, skipping the excluded file by device and inode.
 */
#include "frontends/lib/host_tree.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_wildcard.h"

namespace toolkit {
namespace {

// An unopenable folder gives no names; sorting keeps every walk in a stable order.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// The entry of dir spelled like name ignoring case (an exact match wins);
// the name itself when none is.
std::string FolderStep(const std::string& dir, const std::string& name) {
  if (name.empty() || name == ".") return {};
  std::string found = name;
  bool exact = false;
  for (const std::string& entry : Entries(dir)) {
    if (entry == name) exact = true;
    // Without an exact entry the last case-insensitive match in sorted order wins: "sub" beside
    // "SUB" and "Sub" gives "Sub".
    if (!exact && strcasecmp(entry.c_str(), name.c_str()) == 0) found = entry;
  }
  return exact ? name : found;
}

void Collect(const std::string& dir, const std::string& rel, const std::string& pattern, bool recurse,
             const struct stat* exclude, std::vector<std::string>& out) {
  for (const std::string& name : Entries(dir)) {
    std::string full = dir + "/" + name;
    struct stat st;
    // lstat, so a link is neither a folder to descend into nor a regular file: links are never
    // collected or followed.
    if (lstat(full.c_str(), &st) != 0) continue;
    std::string relName = rel.empty() ? name : rel + "/" + name;
    if (S_ISDIR(st.st_mode)) {
      if (recurse) Collect(full, relName, pattern, recurse, exclude, out);
    } else if (S_ISREG(st.st_mode)) {
      // Compared by device and inode, so the excluded file is left out under any name or hard
      // link.
      if (exclude != nullptr && st.st_dev == exclude->st_dev && st.st_ino == exclude->st_ino) continue;
      if (platform::ArchiverWildcardMatch(pattern, name)) out.push_back(relName);
    }
  }
}

}  // namespace

void RemoveTree(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    // Without read and execute rights the folder could not be listed, its entries would stay and
    // rmdir would fail.
    chmod(path.c_str(), 0700);  // a member folder may have come without rights
    for (const std::string& name : Entries(path)) RemoveTree(path + "/" + name);
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  if (IsFolder(path)) return true;
  std::string p = WithoutTrailingSlash(path);
  size_t slash = p.rfind('/');
  // The parents' result is ignored; the final mkdir and IsFolder check decide.
  if (slash != std::string::npos && slash > 0) MakeFolders(p.substr(0, slash));
  // EEXIST is accepted so a folder made meanwhile still counts; IsFolder then rejects a file of
  // that name.
  if (mkdir(p.c_str(), 0777) != 0 && errno != EEXIST) return false;
  return IsFolder(p);
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsPlainFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return {};
  if (path[0] == '/') return path;
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) == nullptr) return {};
  std::string cwd = buf;
  // From the root "x" gives "/x", not "//x"; "." and ".." are kept as written.
  return (cwd == "/" ? "" : cwd) + "/" + path;
}

std::vector<std::string> CollectFiles(const std::string& dir, const std::string& pattern, bool recurse,
                                      const std::string& exclude) {
  std::string base = dir.empty() ? "." : WithoutTrailingSlash(dir);
  std::string rel;
  std::string mask = pattern;
  size_t slash = pattern.rfind('/');
  if (slash != std::string::npos) {
    mask = pattern.substr(slash + 1);
    // The folder part is a DOS name too: each step found ignoring case.
    size_t start = 0;
    while (start < slash) {
      size_t end = pattern.find('/', start);
      if (end == std::string::npos || end > slash) end = slash;
      std::string step = FolderStep(base, pattern.substr(start, end - start));
      if (!step.empty()) {
        base += "/" + step;
        rel = rel.empty() ? step : rel + "/" + step;
      }
      start = end + 1;
    }
  }
  struct stat ex;
  bool haveExclude = !exclude.empty() && stat(exclude.c_str(), &ex) == 0;
  std::vector<std::string> out;
  struct stat st;
  // A step that matched no entry keeps its own spelling, so a missing folder ends here with no
  // results.
  if (lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return out;
  Collect(base, rel, mask, recurse, haveExclude ? &ex : nullptr, out);
  return out;
}

bool CopyFileBytes(const std::string& from, const std::string& to) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  // The target is truncated first, so a failed copy leaves it partial; 0644 applies only to a new
  // file.
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    close(in);
    return false;
  }
  bool ok = true;
  char buf[65536];
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) { ok = false; break; }
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) { ok = false; break; }
      done += w;
    }
    if (!ok) break;
  }
  close(in);
  // A failing close counts too, since a write error may only show there.
  if (close(out) != 0) ok = false;
  return ok;
}

// "-x" becomes "./-x" so a tool does not read it as an option; other names pass unchanged.
std::string FileArg(const std::string& path) { return !path.empty() && path[0] == '-' ? "./" + path : path; }

}  // namespace toolkit
