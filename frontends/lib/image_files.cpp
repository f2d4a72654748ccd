/*
 * File helpers of the image front-ends: case-insensitive name look-up, the name a converted file
 * gets, a scratch folder emptied and removed on destruction, and installing a result through a
 * temporary file beside its target. SplitPath and JoinPath keep a bare name bare, so results keep
 * the caller's form. CopyInto serves both ImageWorkspace::CopyIn and InstallFile.
 */
#include "frontends/lib/image_files.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolkit {
namespace {

void SplitPath(const std::string& path, std::string& dir, std::string& name) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir = ".";
    name = path;
  } else {
    // "/x" splits into "/" and "x"; "a/b/c" into "a/b" and "c".
    dir = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

std::string JoinPath(const std::string& dir, const std::string& name, const std::string& original) {
  if (original.find('/') == std::string::npos) return name;
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// Unlike host_tree's IsPlainFile this uses lstat, so a link to a file does not count.
bool IsPlainFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Copies from into an open descriptor; false with errno set on failure.
bool CopyInto(const std::string& from, int out) {
  // O_NOFOLLOW makes a source that is a symbolic link fail to open.
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return false;
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  // errno is kept across close so the caller's strerror reports the read or write error.
  int saved = errno;
  close(in);
  errno = saved;
  return ok;
}

mode_t DefaultFileMode() {
  // The umask can only be read by setting it, so it is put back at once; with umask 022 the result
  // is 0644.
  mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

std::string FindFileIgnoringCase(const std::string& path) {
  if (path.empty()) return {};
  // The exact name wins; otherwise the first matching entry in readdir order that is a plain file.
  if (IsPlainFile(path)) return path;
  std::string dir, name;
  SplitPath(path, dir, name);
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return {};
  std::string found;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      std::string candidate = JoinPath(dir, e->d_name, path);
      if (IsPlainFile(candidate)) {
        found = candidate;
        break;
      }
    }
  }
  closedir(d);
  return found;
}

bool FileExistsIgnoringCase(const std::string& path) {
  struct stat st;
  // Any kind of entry counts here, folders and dangling links too.
  if (lstat(path.c_str(), &st) == 0) return true;
  std::string dir, name;
  SplitPath(path, dir, name);
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return false;
  bool found = false;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      found = true;
      break;
    }
  }
  closedir(d);
  return found;
}

std::string ConvertedName(const std::string& path, const std::string& upperExtension) {
  std::string dir, name;
  SplitPath(path, dir, name);
  size_t dot = name.find('.');
  std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  std::string oldExt = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  bool lower = false;
  // The new extension is lower-cased only when the old one has lower-case letters and no
  // upper-case ones: "gif" gives "jpg", "Gif" or no extension gives "JPG".
  for (char c : oldExt) {
    if (std::islower(static_cast<unsigned char>(c))) lower = true;
    if (std::isupper(static_cast<unsigned char>(c))) {
      lower = false;
      break;
    }
  }
  std::string ext = upperExtension;
  if (lower) {
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return JoinPath(dir, stem + "." + ext, path);
}

ImageWorkspace::ImageWorkspace() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR falls back to /tmp; when mkdtemp fails dir_ stays empty and Ok() is false.
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vtimgXXXXXX";
  if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
}

ImageWorkspace::~ImageWorkspace() {
  if (dir_.empty()) return;
  // Flat by construction: only the files this process and its tools made.
  if (DIR* d = opendir(dir_.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") unlink(Path(name).c_str());
    }
    closedir(d);
  }
  rmdir(dir_.c_str());
}

std::string ImageWorkspace::Path(const std::string& name) const { return dir_ + "/" + name; }

bool ImageWorkspace::CopyIn(const std::string& from, const std::string& name, std::string& error) const {
  std::string to = Path(name);
  // O_EXCL refuses a name already in the workspace, and 0600 keeps the copy to this user.
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0 || !CopyInto(from, out)) {
    error = "cannot copy " + from + ": " + std::strerror(errno);
    if (out >= 0) close(out);
    return false;
  }
  close(out);
  return true;
}

bool InstallFile(const std::string& src, const std::string& dest, bool replace, std::string& error) {
  std::string dir, name;
  SplitPath(dest, dir, name);
  struct stat old{};
  // lstat: a dest that is a link counts as existing and, not being a plain file, is refused.
  bool hadOld = lstat(dest.c_str(), &old) == 0;
  if (hadOld && !replace) {
    error = dest + " already exists";
    return false;
  }
  if (hadOld && !S_ISREG(old.st_mode)) {
    error = dest + " is not a plain file";
    return false;
  }
  // Beside dest so the final rename or link stays within one file system: "OUT.JPG" in "/d" gives
  // "/d/.vtOUT.JPG.XXXXXX".
  std::string temp = (dir == "/" ? std::string("/") : dir + "/") + ".vt" + name + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = "cannot write in " + dir + ": " + std::strerror(errno);
    return false;
  }
  bool ok = CopyInto(src, fd);
  if (ok) {
    if (hadOld) {
      // A replaced file keeps the old permission bits and times; a new one gets 0666 less the
      // umask instead of mkstemp's 0600.
      fchmod(fd, old.st_mode & 07777);
      const timespec times[2] = {old.st_atim, old.st_mtim};
      futimens(fd, times);
    } else {
      fchmod(fd, DefaultFileMode());
    }
    // fsync puts the data on disk before dest's name points at it.
    ok = fsync(fd) == 0;
  }
  // saved keeps the copy's or fsync's error for the message, else close's.
  int saved = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok) {
    if (replace) {
      ok = rename(temp.c_str(), dest.c_str()) == 0;
    } else {
      // link() refuses an existing name, so a file that appeared meanwhile
      // stays; file systems without links get a check and a rename.
      ok = link(temp.c_str(), dest.c_str()) == 0;
      if (!ok && (errno == EPERM || errno == ENOTSUP || errno == ENOSYS)) {
        struct stat now;
        if (lstat(dest.c_str(), &now) == 0) {
          errno = EEXIST;
        } else {
          ok = rename(temp.c_str(), dest.c_str()) == 0;
        }
      }
    }
    saved = errno;
  }
  // After link this removes the second name and leaves dest; after a failure it removes the
  // partial copy.
  unlink(temp.c_str());  // gone already after a rename
  if (!ok) error = "cannot write " + dest + ": " + std::strerror(saved);
  return ok;
}

long long FileSize(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a plain file reports that file's size.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

}  // namespace toolkit
