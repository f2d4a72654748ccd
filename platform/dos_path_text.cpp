/*
 * Cuts and joins DOS path text by one rule: the file name starts after the last backslash or
 * colon, as NameCut finds it, so FileNamePart, DirectoryPart, DirectoryPrefix and StemPath all
 * agree on where a name begins. ExtensionOf and StemOf work only on FileNamePart's result, so a
 * dot in a folder name never counts for them. The joining helpers differ only in which endings
 * they leave alone and what an empty directory becomes.
 */
#include "platform/dos_path_text.h"

namespace platform::names {

namespace {

// Position of the last "\" or ":", npos when the path has none.
size_t NameCut(std::string_view path) { return path.find_last_of("\\:"); }

}  // namespace

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Upper(c);
  return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

std::string FileNamePart(std::string_view path) {
  const size_t cut = NameCut(path);
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string DirectoryPart(std::string_view path) {
  const size_t cut = NameCut(path);
  if (cut == std::string_view::npos) return {};
  if (path[cut] == ':') return std::string(path.substr(0, cut + 1));
  // A backslash right after the drive (or at the start) is the root itself.
  if (cut == 0 || path[cut - 1] == ':') return std::string(path.substr(0, cut + 1));
  return std::string(path.substr(0, cut));
}

std::string DirectoryPrefix(std::string_view path) {
  const size_t cut = NameCut(path);
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

std::string ExtensionOf(std::string_view path) {
  const std::string name = FileNamePart(path);
  // The last dot counts: "A.TAR.GZ" gives extension "GZ", while a name with no dot gives "".
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string StemOf(std::string_view path) {
  const std::string name = FileNamePart(path);
  // With the last dot, "A.TAR.GZ" has stem "A.TAR", and a name starting with its only dot, ".X",
  // has an empty stem.
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string StemPath(std::string_view path) {
  const size_t cut = NameCut(path);
  const size_t start = cut == std::string_view::npos ? 0 : cut + 1;
  // The search for a dot starts after the cut, so in "C:\WC5.0\UP\FOO.ARJ" the dot of WC5.0 is
  // passed over and the one at index 15 ends the result. With no dot in the name, find gives npos
  // and the whole path is kept.
  return std::string(path.substr(0, path.find('.', start)));
}

std::string AsDirectoryPrefix(std::string_view directory) {
  std::string out(directory);
  if (!out.empty() && out.back() != '\\' && out.back() != ':') out += '\\';
  return out;
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  return AsDirectoryPrefix(directory) + std::string(name);
}

std::string WithBackslash(std::string_view directory) {
  std::string out(directory);
  if (!out.empty() && out.back() != '\\') out += '\\';
  return out;
}

std::string EndingInBackslash(std::string_view directory) {
  std::string out(directory);
  if (out.empty() || out.back() != '\\') out += '\\';
  return out;
}

}  // namespace platform::names
