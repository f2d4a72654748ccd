// Directory search: the entries of a folder that match a DOS pattern.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/dos_attr.h"
#include "platform/dos_fs.h"
#include "platform/dos_names.h"
#include "platform/host_path.h"

namespace platform {

DosStatus FindFiles(std::string_view dosPattern, uint8_t attrMask, std::vector<DirEntry>& out) {
  out.clear();
  std::string pattern(dosPattern);
  for (char& c : pattern) {
    if (c == '/') c = '\\';
  }
  size_t cut = pattern.rfind('\\');
  if (cut == std::string::npos && pattern.size() >= 2 && pattern[1] == ':') cut = 1;
  std::string folder = cut == std::string::npos ? std::string(".") : pattern.substr(0, cut + 1);
  std::string name = cut == std::string::npos ? pattern : pattern.substr(cut + 1);

  std::string dir;
  uint16_t rc = DosToHost(folder, dir);
  if (rc != DosOk) return rc;
  std::vector<names::FolderName> entries;
  if (!names::ListFolder(dir, entries)) return host::IsDirectory(dir) ? static_cast<uint16_t>(DosAccessDenied) : static_cast<uint16_t>(DosPathNotFound);
  if (name.empty()) return DosNoMoreFiles;

  // The entries are looked at from the folder itself, not by their whole paths.
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return host::IsDirectory(dir) ? static_cast<uint16_t>(DosAccessDenied) : static_cast<uint16_t>(DosPathNotFound);
  constexpr uint8_t Special = AttrHidden | AttrSystem | AttrDirectory;
  for (const auto& e : entries) {
    if (!DosWildcardMatch(name, e.dos)) continue;
    struct stat st {};
    // Not following links: they are skipped, so an upload can never lead the
    // program out of its folders; sockets, devices and fifos are no DOS
    // entries either.
    if (::fstatat(dirFd, e.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) continue;
    uint8_t attr = AttributesAt(dirFd, e.host, st);
    // Plain files always match; hidden, system and directory entries only
    // when their bits are asked for.
    if ((attr & Special & ~attrMask) != 0) continue;
    DirEntry entry;
    entry.name = e.dos;
    entry.attr = attr;
    entry.stamp = StampFromUnixTime(static_cast<int64_t>(st.st_mtime));
    entry.size = S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
    out.push_back(std::move(entry));
  }
  ::close(dirFd);
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return static_cast<uint16_t>(out.empty() ? DosNoMoreFiles : DosOk);
}

}  // namespace platform
