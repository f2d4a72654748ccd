/*
 * Checks the starter's request text and turns it into a RunRequest, and works out a run's time
 * limit from that request's arguments. ReadRunRequest splits the text into lines and checks the
 * header and the line count. It splits the command tail into arguments and checks each with
 * ArgumentFault, then checks the folder with FolderFault against the drive map, then checks the
 * node id. The result is moved into the caller's request only after every check passes, so on a
 * fault the caller's object keeps what it held. RunTimeLimitSeconds reads the arguments that
 * ReadRunRequest already accepted.
 */
#include "bridge/run_request.h"

#include <cctype>

#include "platform/dos_fs.h"
#include "platform/dos_names.h"

namespace bridge {

namespace {

constexpr std::string_view Header = "VELTRANE REQUEST";
constexpr size_t LongestTail = 127;
constexpr size_t LongestFolder = 67;
constexpr size_t LongestNodeId = 8;
constexpr int LongestMinuteTimer = 1440;
// Characters a POSIX shell gives a meaning; no DOS path or switch of the
// program holds them.
constexpr std::string_view ShellCharacters = "`$;&|<>(){}'\"";

// A trailing CR is dropped from each line, and a final newline adds no empty line: "A\r\nB\r\n"
// gives "A" and "B", while "A\r\n\r\n" gives "A" and "".
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool IsControl(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

std::string ArgumentFault(std::string_view argument) {
  for (char c : argument) {
    if (IsControl(c)) return "a control character in an argument";
    if (ShellCharacters.find(c) != std::string_view::npos) return "shell characters in an argument";
  }
  // A single leading '/' still passes, so DOS switches such as "/M30" are kept, but any '/' after
  // the first character is refused.
  if (argument.substr(0, 2) == "--") return "a long option (" + std::string(argument) + ")";
  if (argument.find('/', 1) != std::string_view::npos) return "a host path (" + std::string(argument) + ")";
  return "";
}

std::string FolderFault(std::string_view folder) {
  if (folder.size() < 3 || folder.size() > LongestFolder || !std::isalpha(static_cast<unsigned char>(folder[0])) ||
      folder[1] != ':' || folder[2] != '\\')
    return "no DOS folder (" + std::string(folder) + ")";
  // A drive letter with no host root on the drive map is refused, whatever the rest of the path
  // is.
  if (platform::DriveRoot(static_cast<char>(std::toupper(static_cast<unsigned char>(folder[0])))).empty())
    return "a folder outside the drive map (" + std::string(folder) + ")";
  std::string_view rest = folder.substr(3);
  while (!rest.empty()) {
    const size_t end = rest.find('\\');
    const std::string_view part = rest.substr(0, end);
    // Each part between backslashes must be non-empty and not made of dots alone, so "C:\A\\B" and
    // "C:\WC\.." are refused; a single trailing backslash, as in "C:\WC\", still passes.
    if (part.empty() || part == "." || part == ".." || part.find_first_not_of('.') == std::string_view::npos)
      return "a folder outside the drive map (" + std::string(folder) + ")";
    for (char c : part)
      if (!platform::names::IsDosCharacter(c)) return "no DOS folder (" + std::string(folder) + ")";
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return "";
}

}  // namespace

std::string ReadRunRequest(std::string_view text, RunRequest& request) {
  // The size is checked before any splitting, so oversized text is never scanned.
  if (text.size() > LongestRequest) return "longer than any request";
  const std::vector<std::string_view> lines = Lines(text);
  if (lines.empty() || lines[0] != Header) return "no request";
  if (lines.size() != 4) return "not four lines";
  const std::string_view tail = lines[1];
  const std::string_view folder = lines[2];
  const std::string_view nodeId = lines[3];
  if (tail.size() > LongestTail) return "a command tail longer than DOS allows";

  RunRequest read;
  std::string_view rest = tail;
  while (!rest.empty()) {
    const size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const size_t end = rest.find_first_of(" \t");
    const std::string_view argument = rest.substr(0, end);
    if (std::string fault = ArgumentFault(argument); !fault.empty()) return fault;
    read.arguments.emplace_back(argument);
    if (end == std::string_view::npos) break;
    // Only the argument is removed; the blank after it is skipped at the top of the next pass, so
    // runs of spaces or tabs give no empty arguments.
    rest.remove_prefix(end);
  }
  if (std::string fault = FolderFault(folder); !fault.empty()) return fault;
  read.folder = platform::names::Upper(folder);
  // A trailing backslash is dropped except on a root, so "c:\wc\" becomes "C:\WC" while "c:\"
  // stays "C:\".
  if (read.folder.size() > 3 && read.folder.back() == '\\') read.folder.pop_back();
  if (nodeId.size() > LongestNodeId) return "a node id longer than any node's";
  // An empty node id passes this loop and means the run gets no WCNODEID.
  for (char c : nodeId)
    if (!std::isalnum(static_cast<unsigned char>(c))) return "a node id that is no number (" + std::string(nodeId) + ")";
  read.nodeId = std::string(nodeId);
  request = std::move(read);
  return "";
}

int RunTimeLimitSeconds(const RunRequest& request, int serviceLimitSeconds) {
  int minutes = 0;
  for (const std::string& argument : request.arguments) {
    // The switch letter is matched in either case by setting bit 0x20, so "-M30", "/m30" and
    // "-m30" all count.
    if (argument.size() < 2 || (argument[0] != '-' && argument[0] != '/') || (argument[1] | 0x20) != 'm') continue;
    const std::string digits = argument.substr(2);
    const bool number = !digits.empty() && digits.size() <= 4 && digits.find_first_not_of("0123456789") == std::string::npos;
    // The last timer switch wins; a malformed timer, or one above 1440, resets the minutes to 0.
    // At most four digits reach stoi. For example, with a service limit of 1800 and "/M30", the
    // limit is 1800 + 30 * 60 = 3600 seconds.
    minutes = number && std::stoi(digits) <= LongestMinuteTimer ? std::stoi(digits) : 0;
  }
  return serviceLimitSeconds + minutes * 60;
}

}  // namespace bridge
