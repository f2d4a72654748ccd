#include "frontends/lib/safe_extract.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frontends/lib/archive_listing.h"
#include "frontends/lib/exit_codes.h"
#include "frontends/lib/front_end.h"
#include "frontends/lib/host_tree.h"
#include "frontends/lib/member_names.h"
#include "frontends/lib/run_tool.h"

namespace toolkit {
namespace {

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  return names;
}

struct Inspection {
  uint64_t files = 0;
  uint64_t bytes = 0;
  std::string refused;  // what was wrong, empty when all is well
  bool overLimit = false;  // refused for its size or number of files
};

// The owner's rights added, set-id and sticky bits (and `taken`) taken
// away; left alone when they are so already (the usual case).
void UsableRights(const std::string& path, mode_t mode, mode_t owner, mode_t taken = 0) {
  if ((mode & (07000 | taken)) != 0 || (mode & owner) != owner)
    chmod(path.c_str(), (mode & 0777 & ~taken) | owner);
}

// Walks what the tool wrote: plain files and folders only, within limits.
// Rights are made usable for the owner (no set-id bits, no file executable).
void Inspect(const std::string& dir, const std::string& rel, const ExtractLimits& limits, Inspection& result) {
  for (const std::string& name : Names(dir)) {
    if (!result.refused.empty()) return;
    std::string full = dir + "/" + name;
    std::string relName = rel.empty() ? name : rel + "/" + name;
    struct stat st;
    if (lstat(full.c_str(), &st) != 0) {
      result.refused = relName + ": cannot be examined";
    } else if (S_ISDIR(st.st_mode)) {
      UsableRights(full, st.st_mode, 0700);
      Inspect(full, relName, limits, result);
    } else if (S_ISREG(st.st_mode)) {
      if (st.st_nlink > 1) {
        result.refused = relName + ": hard link";
        return;
      }
      // A member is data: never a program to start, whatever the archive
      // says of its rights (a packer's name among the members of the work
      // folder the packer starts in must not be found as the packer).
      UsableRights(full, st.st_mode, 0600, 0111);
      ++result.files;
      result.bytes += static_cast<uint64_t>(st.st_size);
      if (result.files > limits.maxFiles) result.refused = "more than " + std::to_string(limits.maxFiles) + " files";
      if (result.bytes > limits.maxBytes) result.refused = "more than " + std::to_string(limits.maxBytes) + " bytes";
      result.overLimit = !result.refused.empty();
    } else if (S_ISLNK(st.st_mode)) {
      result.refused = relName + ": link";
    } else {
      result.refused = relName + ": device, pipe or socket";
    }
  }
}

// Moves the checked tree into the destination, merging folders; a plain
// file replaces a plain file. Nothing is followed through a link.
bool MoveTree(const std::string& from, const std::string& to, std::string& error) {
  for (const std::string& name : Names(from)) {
    std::string src = from + "/" + name;
    std::string dst = to + "/" + name;
    struct stat s, d;
    if (lstat(src.c_str(), &s) != 0) continue;
    bool exists = lstat(dst.c_str(), &d) == 0;
    if (S_ISDIR(s.st_mode)) {
      if (exists && S_ISDIR(d.st_mode)) {
        if (!MoveTree(src, dst, error)) return false;
        continue;
      }
      if (exists) {
        error = dst + " exists and is no folder";
        return false;
      }
    } else if (exists && !S_ISREG(d.st_mode)) {
      error = dst + " exists and is no plain file";
      return false;
    }
    if (rename(src.c_str(), dst.c_str()) != 0) {
      error = "cannot move " + name + " into " + to;
      return false;
    }
  }
  return true;
}

// Every plain file of the tree lands in the destination itself.
bool MoveFlat(const std::string& from, const std::string& to, std::string& error) {
  for (const std::string& name : Names(from)) {
    std::string src = from + "/" + name;
    struct stat s;
    if (lstat(src.c_str(), &s) != 0) continue;
    if (S_ISDIR(s.st_mode)) {
      if (!MoveFlat(src, to, error)) return false;
      continue;
    }
    std::string dst = to + "/" + name;
    struct stat d;
    if (lstat(dst.c_str(), &d) == 0 && !S_ISREG(d.st_mode)) {
      error = dst + " exists and is no plain file";
      return false;
    }
    if (rename(src.c_str(), dst.c_str()) != 0) {
      error = "cannot move " + name + " into " + to;
      return false;
    }
  }
  return true;
}

// Caps the size of any single file the tool writes (it gets SIGXFSZ).
class FileSizeCap {
 public:
  explicit FileSizeCap(uint64_t bytes) {
    ok_ = getrlimit(RLIMIT_FSIZE, &saved_) == 0;
    if (!ok_) return;
    rlimit capped = saved_;
    rlim_t want = static_cast<rlim_t>(bytes) + 1;
    if (capped.rlim_cur == RLIM_INFINITY || capped.rlim_cur > want) capped.rlim_cur = want;
    setrlimit(RLIMIT_FSIZE, &capped);
  }
  ~FileSizeCap() {
    if (ok_) setrlimit(RLIMIT_FSIZE, &saved_);
  }
  FileSizeCap(const FileSizeCap&) = delete;
  FileSizeCap& operator=(const FileSizeCap&) = delete;

 private:
  rlimit saved_{};
  bool ok_ = false;
};

// "/a/b" -> "/a"; "/a" -> "/".
std::string ParentFolder(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// The checked private folder becomes the destination, with the rights a
// folder made there would have had (the private folder's are the owner's
// alone). False, nothing changed, when the destination appeared meanwhile.
bool RenameIntoPlace(const std::string& temp, const std::string& dest) {
  struct stat st;
  if (lstat(dest.c_str(), &st) == 0 || rename(temp.c_str(), dest.c_str()) != 0) return false;
  mode_t mask = umask(0);
  umask(mask);
  chmod(dest.c_str(), 0777 & ~mask);
  return true;
}

// Judges the listing before anything is unpacked.
int JudgeListing(const ExtractJob& job, const std::vector<ArchiveMember>& members, uint64_t& files) {
  uint64_t bytes = 0;
  std::set<std::string> distinct;  // an archive may hold a name twice
  uint64_t count = 0;
  files = 0;
  for (const ArchiveMember& m : members) {
    std::string why = UnsafeMemberReason(m.name);
    if (why.empty() && m.link) why = "link";
    if (why.empty() && m.special) why = "device or special file";
    if (why.empty() && m.disguised) why = "named otherwise in its own header";
    if (!why.empty()) {
      Say(job.tool, "refused member \"" + m.name + "\": " + why);
      return kExitRefused;
    }
    if (m.directory) continue;
    distinct.insert(SlashName(m.name));
    files = distinct.size();
    bytes += m.size;
    if (++count > job.limits.maxFiles) {
      Say(job.tool, "refused: more than " + std::to_string(job.limits.maxFiles) + " files");
      return kExitLimit;
    }
    if (bytes > job.limits.maxBytes) {
      Say(job.tool, "refused: expands to more than " + std::to_string(job.limits.maxBytes) + " bytes");
      return kExitLimit;
    }
  }
  return kExitOk;
}

}  // namespace

int SafeExtract(const ExtractJob& job) {
  std::string archive = AbsolutePath(job.archive);
  if (archive.empty() || !IsPlainFile(archive)) {
    Say(job.tool, "archive " + job.archive + " not found");
    return kExitNotFound;
  }
  std::vector<ArchiveMember> members;
  std::string error;
  if (!job.list(archive, members, error)) {
    Say(job.tool, job.archive + ": " + error);
    return kExitToolFailed;
  }
  uint64_t listedFiles = 0;
  if (int rc = JudgeListing(job, members, listedFiles); rc != kExitOk) return rc;

  std::string dest = WithoutTrailingSlash(AbsolutePath(job.destination.empty() ? "." : job.destination));
  // A folder tree bound for a destination that does not exist yet (the
  // program's fresh work folder) is checked beside it and then renamed
  // into its place whole, rather than file by file.
  struct stat st;
  const bool whole = job.keepPaths && dest != "/" && lstat(dest.c_str(), &st) != 0 && errno == ENOENT;
  const std::string home = whole ? ParentFolder(dest) : dest;
  if (!MakeFolders(home)) {
    Say(job.tool, "cannot create the folder " + job.destination);
    return kExitToolFailed;
  }
  std::string pattern = (home == "/" ? std::string() : home) + "/.vtx-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) {
    Say(job.tool, "cannot create a private folder in " + home);
    return kExitToolFailed;
  }
  std::string temp = buf.data();

  int rc = kExitOk;
  int toolResult;
  {
    FileSizeCap cap(job.limits.maxBytes);
    ToolOptions options;
    options.workDir = temp;
    toolResult = RunTool(job.command(archive, temp), options);
  }
  Inspection seen;
  if (toolResult != 0) {
    // A tool stopped by the size cap has written one byte past the limit.
    Inspect(temp, {}, job.limits, seen);
    if (seen.overLimit) {
      Say(job.tool, "refused: " + seen.refused);
      rc = kExitLimit;
    } else {
      Say(job.tool, "extraction failed (" + ToolResultText(toolResult) + ")");
      rc = kExitToolFailed;
    }
  } else {
    Inspect(temp, {}, job.limits, seen);
    if (!seen.refused.empty()) {
      Say(job.tool, "refused: " + seen.refused);
      rc = seen.overLimit ? kExitLimit : kExitRefused;
    } else if (seen.files < listedFiles) {
      // Some tools end with 0 although they could not unpack everything.
      Say(job.tool, "extraction failed: " + std::to_string(seen.files) + " of " + std::to_string(listedFiles) +
                        " files unpacked");
      rc = kExitToolFailed;
    } else if (whole && RenameIntoPlace(temp, dest)) {
      Say(job.tool, std::to_string(seen.files) + " file(s) extracted to " + dest + "/");
    } else if (!MakeFolders(dest)) {
      Say(job.tool, "cannot create the folder " + job.destination);
      rc = kExitToolFailed;
    } else if (!(job.keepPaths ? MoveTree(temp, dest, error) : MoveFlat(temp, dest, error))) {
      Say(job.tool, error);
      rc = kExitToolFailed;
    } else {
      Say(job.tool, std::to_string(seen.files) + " file(s) extracted to " + dest + "/");
    }
  }
  RemoveTree(temp);
  // A refused or failed extraction still leaves its destination folder, as
  // an extraction into an existing one does.
  if (rc != kExitOk && whole) MakeFolders(dest);
  return rc;
}

int ExtractWithUnar(const std::string& tool, const std::string& archive, const std::string& destination) {
  ExtractJob job;
  job.tool = tool;
  job.archive = archive;
  job.destination = destination;
  job.keepPaths = true;
  job.command = [](const std::string& path, const std::string& folder) {
    return std::vector<std::string>{"unar", "-q", "-f", "-D", "-nr", "-o", folder, path};
  };
  Say(tool, "extracting " + job.archive);
  return SafeExtract(job);
}

}  // namespace toolkit
