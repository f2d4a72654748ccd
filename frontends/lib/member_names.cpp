/*
 * Inspects member names as text. SlashName normalises separators, UnsafeMemberReason rejects names
 * that could escape their folder, and SelectMembers matches non-folder members against a DOS
 * pattern.
 */
#include "frontends/lib/member_names.h"

#include "platform/dos_wildcard.h"

namespace toolkit {

std::string SlashName(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::string UnsafeMemberReason(std::string_view name) {
  if (name.empty()) return "empty name";
  if (name.find('\0') != std::string_view::npos) return "name holds a NUL byte";
  if (name[0] == '/' || name[0] == '\\') return "absolute name";
  if (name.size() >= 2 && name[1] == ':') return "name with a drive";
  std::string slashed = SlashName(name);
  size_t start = 0;
  // Using <= visits every segment, including an empty last one, so "a/.." yields the segments "a"
  // and ".." and is refused.
  while (start <= slashed.size()) {
    size_t end = slashed.find('/', start);
    if (end == std::string::npos) end = slashed.size();
    // Only a whole segment equal to ".." counts; "..a" or "a.." passes.
    if (slashed.compare(start, end - start, "..") == 0) return "name climbs out of its folder";
    start = end + 1;
  }
  return {};
}

std::vector<std::string> SelectMembers(const std::vector<ArchiveMember>& members, std::string_view spec) {
  std::string wanted = SlashName(spec);
  std::vector<std::string> out;
  for (const ArchiveMember& m : members) {
    if (m.directory) continue;
    // Matching uses the slashed form, but the name is returned as the archive stores it.
    if (platform::ArchiverWildcardMatch(wanted, SlashName(m.name))) out.push_back(m.name);
  }
  return out;
}

}  // namespace toolkit
