/*
 * Turns one scan target (a file, a folder, or a folder followed by a DOS wildcard mask) into
 * regular files to scan. Each file carries its absolute path and the name shown for it.
 * CollectScanFiles trims and absolutizes the target, then either takes the file itself or hands a
 * folder and mask to Walk. Walk reads each folder in sorted name order and enters subfolders only
 * when subFolders is set. Anything that is neither a regular file nor a folder goes to skipped.
 */
#include "frontends/lib/scan_targets.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_wildcard.h"

namespace toolkit {
namespace {

// A relative path is joined to the current directory: "up" in "/srv" gives "/srv/up", and in "/"
// gives "/up". If getcwd fails, the path is returned as given.
std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buf[4096];
  if (getcwd(buf, sizeof buf) == nullptr) return path;
  std::string cwd = buf;
  if (path.empty() || path == ".") return cwd;
  return cwd == "/" ? "/" + path : cwd + "/" + path;
}

// Avoids a doubled slash: Join("/", "a") gives "/a".
std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool ReadNames(const std::string& dir, std::vector<std::string>& names, std::string& error) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) {
    error = "cannot read folder " + dir + ": " + std::strerror(errno);
    return false;
  }
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  // Sorting makes the file order independent of the order in which the file system lists entries.
  std::sort(names.begin(), names.end());
  return true;
}

// Walks the folder tree without recursion in the call stack, so a deep tree
// in an upload cannot exhaust it.
bool Walk(const std::string& base, const std::string& mask, bool subFolders,
          ScanTargetFiles& result, std::string& error) {
  // The empty string stands for base itself.
  std::vector<std::string> pending{""};  // folders relative to base
  while (!pending.empty()) {
    std::string rel = pending.back();
    pending.pop_back();
    std::string dir = rel.empty() ? base : Join(base, rel);
    std::vector<std::string> names;
    // One unreadable folder ends the whole walk with its error; files found so far stay in result.
    if (!ReadNames(dir, names, error)) return false;
    std::vector<std::string> subs;
    for (const std::string& name : names) {
      std::string path = Join(dir, name);
      std::string shown = rel.empty() ? name : rel + "/" + name;
      struct stat st;
      // lstat does not follow symbolic links, so a link inside the tree lands in skipped, never in
      // files or subs.
      if (lstat(path.c_str(), &st) != 0) {
        result.skipped.push_back(shown);
        continue;
      }
      if (S_ISDIR(st.st_mode)) {
        if (subFolders) subs.push_back(shown);
      } else if (S_ISREG(st.st_mode)) {
        // The mask is matched against the bare name only; a folder target uses "*.*".
        if (platform::ArchiverWildcardMatch(mask, name)) result.files.push_back({path, shown});
      } else {
        result.skipped.push_back(shown);
      }
    }
    // Name order overall: the stack takes the last pushed first.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) pending.push_back(*it);
  }
  return true;
}

}  // namespace

bool CollectScanFiles(const std::string& target, bool subFolders, ScanTargetFiles& result,
                      std::string& error) {
  // Clears anything left from an earlier call.
  result = ScanTargetFiles{};
  result.shownTarget = target;
  std::string path = target;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // The loop above keeps a lone "/", so only an empty target ends up empty here.
  if (path.empty()) {
    error = "empty target";
    return false;
  }
  path = Absolute(path);

  struct stat st;
  // stat follows links, so a target that is itself a link to a folder is still walked.
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Walk(path, "*.*", subFolders, result, error);
    if (S_ISREG(st.st_mode)) {
      size_t slash = path.rfind('/');
      result.files.push_back({path, path.substr(slash + 1)});
      return true;
    }
    error = target + " is not a file or folder";
    return false;
  }
  size_t slash = path.rfind('/');
  std::string mask = path.substr(slash + 1);
  std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  // Without a wildcard, the missing name is simply not found.
  if (!platform::HasWildcard(mask)) {
    error = target + " not found";
    return false;
  }
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "folder " + dir + " not found";
    return false;
  }
  return Walk(dir, mask, subFolders, result, error);
}

}  // namespace toolkit
