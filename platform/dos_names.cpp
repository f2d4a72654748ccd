#include "platform/dos_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "platform/folder_names.h"
#include "platform/host_path.h"

namespace platform::names {

bool IsDosCharacter(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u <= 0x20 || u == 0x7F) return false;
  return std::strchr("\"*+,/:;<=>?[\\]|", c) == nullptr;
}

namespace {

// A name of dots only ("...") would be read as the folder itself in a DOS
// path, so it needs an alias to be reachable at all.
bool IsDosName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), IsDosCharacter) &&
         name.find_first_not_of('.') != std::string_view::npos;
}

// FNV-1a: the alias number depends on the host name only, so it stays the
// same from run to run unless another name already holds it.
uint32_t NameHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

std::string LegalUpper(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (IsDosCharacter(c) && c != '.') out += Upper(c);
  }
  return out;
}

std::string AliasFor(std::string_view host, unsigned number) {
  size_t dot = host.rfind('.');
  std::string_view stemPart = host;
  std::string ext;
  if (dot != std::string_view::npos && dot > 0) {
    stemPart = host.substr(0, dot);
    ext = LegalUpper(host.substr(dot + 1)).substr(0, 3);
  }
  std::string stem = LegalUpper(stemPart);
  if (stem.empty()) stem = "_";
  std::string tail = "~" + std::to_string(number);
  size_t room = tail.size() < 8 ? 8 - tail.size() : 1;
  std::string alias = stem.substr(0, std::min<size_t>(room, 6)) + tail;
  if (!ext.empty()) alias += "." + ext;
  return alias;
}

// Distinct names that a DOS program can hold, all in upper case already:
// every one keeps its own name, and no alias is needed.
bool AllPlainUpperCase(const std::vector<std::string>& hostNames) {
  for (size_t i = 0; i < hostNames.size(); ++i) {
    const std::string& name = hostNames[i];
    if (!IsDosName(name) || std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
      return false;
    if (i > 0 && !(hostNames[i - 1] < name)) return false;  // unsorted or repeated: the full way
  }
  return true;
}

}  // namespace

std::vector<std::string> AssignDosNames(const std::vector<std::string>& hostNames) {
  if (AllPlainUpperCase(hostNames)) return hostNames;
  const size_t n = hostNames.size();
  std::vector<std::string> dos(n);
  std::vector<bool> needsAlias(n, false);

  // Group the names a DOS program can hold by their upper-case form.
  std::map<std::string, std::vector<size_t>> groups;
  for (size_t i = 0; i < n; ++i) {
    if (IsDosName(hostNames[i])) {
      groups[Upper(hostNames[i])].push_back(i);
    } else {
      needsAlias[i] = true;
    }
  }
  std::set<std::string> taken;
  for (auto& [upper, members] : groups) {
    // An all-upper-case name keeps its name; else the first in byte order.
    size_t keeper = members.front();
    for (size_t i : members) {
      if (hostNames[i] < hostNames[keeper]) keeper = i;
    }
    for (size_t i : members) {
      if (hostNames[i] == upper) keeper = i;
    }
    for (size_t i : members) {
      if (i == keeper) {
        dos[i] = upper;
        taken.insert(upper);
      } else {
        needsAlias[i] = true;
      }
    }
  }

  // Aliases in byte order of the host names, so the outcome does not depend
  // on the order the folder was read in.
  std::vector<size_t> order;
  for (size_t i = 0; i < n; ++i) {
    if (needsAlias[i]) order.push_back(i);
  }
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return hostNames[a] < hostNames[b]; });
  for (size_t i : order) {
    unsigned number = 1 + NameHash(hostNames[i]) % 9;
    std::string alias = AliasFor(hostNames[i], number);
    while (taken.count(alias) != 0) alias = AliasFor(hostNames[i], ++number);
    taken.insert(alias);
    dos[i] = alias;
  }
  return dos;
}

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A name without letters or '~' has one spelling and can be no alias, so
// only an entry of exactly that name matches it.
bool HasLetterOrTilde(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return c == '~' || IsAsciiLetter(c); });
}

bool ReadHostNames(const std::string& hostDir, std::vector<std::string>& out) {
  const HostNames names = FolderHostNames(hostDir);
  if (!names) {
    out.clear();
    return false;
  }
  out = *names;
  std::sort(out.begin(), out.end());
  return true;
}

// Names whose spellings are few enough to be asked for one at a time.
constexpr size_t MostSpellingsAsked = 256;

// How many spellings `name` has that differ in the case of its letters
// alone, itself among them; 0 when there are more than are ever asked for.
size_t SpellingsOf(std::string_view name) {
  size_t spellings = 1;
  for (char c : name) {
    if (!IsAsciiLetter(c)) continue;
    spellings *= 2;
    if (spellings > MostSpellingsAsked) return 0;
  }
  return spellings;
}

// The entries equal to `name` but for case, found by asking for every
// spelling in turn. False when an answer is neither "there" nor "not there"
// (the folder cannot be searched, say).
bool AskForSpellings(const std::string& hostDir, std::string_view name, std::vector<std::string>& out) {
  std::vector<size_t> letters;
  for (size_t i = 0; i < name.size(); ++i)
    if (IsAsciiLetter(name[i])) letters.push_back(i);
  std::string path = host::Join(hostDir, name);
  const size_t at = path.size() - name.size();
  for (size_t spelling = 0; spelling < (size_t{1} << letters.size()); ++spelling) {
    for (size_t b = 0; b < letters.size(); ++b) {
      const char upper = Upper(path[at + letters[b]]);
      path[at + letters[b]] = ((spelling >> b) & 1) != 0 ? static_cast<char>(upper - 'A' + 'a') : upper;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0)
      out.push_back(path.substr(at));
    else if (errno != ENOENT)
      return false;
  }
  return true;
}

}  // namespace

bool HostNamesLike(const std::string& hostDir, std::string_view name, std::vector<std::string>& out) {
  out.clear();
  // Reading a large folder costs more than asking for a short name's few
  // spellings: one question costs about what reading two entries does, and
  // a read, once kept, answers the next questions too. A kept read costs
  // nothing.
  const FolderGlance glance = GlanceAtFolder(hostDir);
  const size_t spellings = SpellingsOf(name);
  const bool plainName = !name.empty() && name != "." && name != ".." &&
                         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
  if (!glance.kept && plainName && spellings != 0 && spellings * 4 <= glance.entries) {
    if (AskForSpellings(hostDir, name, out)) {
      std::sort(out.begin(), out.end());
      return true;
    }
    out.clear();
  }
  const HostNames names = glance.kept ? glance.kept : FolderHostNames(hostDir);
  if (!names) return false;
  for (const std::string& host : *names) {
    if (EqualNoCase(host, name)) out.push_back(host);
  }
  std::sort(out.begin(), out.end());
  return true;
}

namespace {

// The DOS names worked out for recent folder reads. A kept read is the same
// object for as long as its folder is unchanged, so its names are worked
// out once; each entry holds its read, so no other read can take its place.
struct ListedRead {
  HostNames read;
  std::vector<FolderName> listed;
};
constexpr size_t ListedReads = 4;
std::mutex listedLock;
std::vector<ListedRead> listedReads;  // the most recent last

}  // namespace

bool ListFolder(const std::string& hostDir, std::vector<FolderName>& out) {
  out.clear();
  const HostNames read = FolderHostNames(hostDir);
  if (!read) return false;
  const bool kept = LastFolderRead() != FolderRead::ReadUnkept;
  if (kept) {
    const std::lock_guard<std::mutex> guard(listedLock);
    for (const ListedRead& l : listedReads) {
      if (l.read == read) {
        out = l.listed;
        return true;
      }
    }
  }
  std::vector<std::string> hostNames = *read;
  std::sort(hostNames.begin(), hostNames.end());
  std::vector<std::string> dos = AssignDosNames(hostNames);
  out.reserve(hostNames.size());
  for (size_t i = 0; i < hostNames.size(); ++i) out.push_back({std::move(hostNames[i]), std::move(dos[i])});
  if (!kept) return true;  // a read never given out again
  const std::lock_guard<std::mutex> guard(listedLock);
  if (listedReads.size() >= ListedReads) listedReads.erase(listedReads.begin());
  listedReads.push_back({read, out});
  return true;
}

std::string DosNameIn(const std::string& hostDir, const std::string& hostName) {
  // A name a DOS program can hold keeps its upper-case form when it is the
  // only one of that form in the folder, and always when it is upper case
  // already: only the others of its form take aliases.
  if (IsDosName(hostName)) {
    std::string upper = Upper(hostName);
    if (upper == hostName) return upper;
    std::vector<std::string> alike;
    HostNamesLike(hostDir, hostName, alike);
    if (alike.empty() || (alike.size() == 1 && alike[0] == hostName)) return upper;
  }
  std::vector<std::string> hostNames;
  ReadHostNames(hostDir, hostNames);
  auto it = std::lower_bound(hostNames.begin(), hostNames.end(), hostName);
  size_t index = static_cast<size_t>(it - hostNames.begin());
  if (it == hostNames.end() || *it != hostName) hostNames.insert(it, hostName);
  return AssignDosNames(hostNames)[index];
}

namespace {

// The DOS name ignoring case, then the host name ignoring case, from a look
// at the whole folder.
bool HostNameFromListing(const std::string& hostDir, std::string_view component, std::string& hostName) {
  // Without a '~' the component can name no alias, so only a host name
  // equal to it but for case can match, as its DOS name or as itself: when
  // the folder holds none, no DOS names need working out.
  if (component.find('~') == std::string_view::npos) {
    std::vector<std::string> alike;
    if (!HostNamesLike(hostDir, component, alike) || alike.empty()) return false;
  }
  std::vector<FolderName> entries;
  if (!ListFolder(hostDir, entries)) return false;
  for (const auto& e : entries) {
    if (e.host == component) {
      hostName = e.host;
      return true;
    }
  }
  for (const auto& e : entries) {
    if (EqualNoCase(e.dos, component)) {
      hostName = e.host;
      return true;
    }
  }
  for (const auto& e : entries) {
    if (EqualNoCase(e.host, component)) {
      hostName = e.host;
      return true;
    }
  }
  return false;
}

}  // namespace

bool HostNameIn(const std::string& hostDir, std::string_view component, std::string& hostName) {
  // The exact spelling wins, and needs no look at the whole folder.
  if (component.find('/') == std::string_view::npos) {
    struct stat st {};
    const std::string exact = host::Join(hostDir, component);
    if (::lstat(exact.c_str(), &st) == 0) {
      hostName = std::string(component);
      return true;
    }
    if (errno == ENOENT) return HostNameInOtherSpelling(hostDir, component, hostName);
  }
  return HostNameFromListing(hostDir, component, hostName);
}

bool HostNameInOtherSpelling(const std::string& hostDir, std::string_view component, std::string& hostName) {
  if (!HasLetterOrTilde(component)) return false;
  return HostNameFromListing(hostDir, component, hostName);
}

}  // namespace platform::names
