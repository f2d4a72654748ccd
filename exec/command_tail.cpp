/*
 * Splits a child's command tail at blanks and rewrites any DOS path inside each word into a host
 * path through the platform drive map, leaving words that hold none unchanged.
 */
#include "exec/command_tail.h"

#include "platform/dos_fs.h"

namespace exec {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Where a DOS path begins inside the argument, or npos.
size_t DosPathStart(std::string_view argument) {
  // Only the leftmost letter-colon-backslash whose drive is mapped counts. "X:\" on an unmapped
  // drive is skipped, and a later mapped one can still match.
  for (size_t i = 0; i + 2 < argument.size(); ++i) {
    if (IsLetter(argument[i]) && argument[i + 1] == ':' && argument[i + 2] == '\\' &&
        !platform::DriveRoot(argument[i]).empty())
      return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::vector<std::string> SplitCommandTail(std::string_view tail) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && IsBlank(tail[i])) ++i;
    const size_t start = i;
    while (i < tail.size() && !IsBlank(tail[i])) ++i;
    // A tail of only blanks gives an empty list.
    if (i > start) words.emplace_back(tail.substr(start, i - start));
  }
  return words;
}

std::string HostArgument(std::string_view argument) {
  const size_t start = DosPathStart(argument);
  if (start == std::string_view::npos) return std::string(argument);
  const std::string_view dos = argument.substr(start);
  std::string host;
  // A path the map cannot resolve leaves the whole argument exactly as given.
  if (platform::DosToHost(dos, host) != platform::DosOk) return std::string(argument);
  // A folder such as "C:\BBS\" keeps its trailing separator, as "/", even when DosToHost dropped
  // it.
  if (dos.back() == '\\' && (host.empty() || host.back() != '/')) host += '/';
  return std::string(argument.substr(0, start)) + host;
}

std::vector<std::string> HostArguments(std::string_view tail) {
  std::vector<std::string> arguments = SplitCommandTail(tail);
  for (auto& argument : arguments) argument = HostArgument(argument);
  return arguments;
}

}  // namespace exec
