#include "wildcat/door_sys.h"

#include <array>
#include <string_view>

#include "platform/dos_fs.h"
#include "state/run_state.h"
#include "status/caller_link.h"
#include "wildcat/board_files.h"
#include "wildcat/node_number.h"

namespace wildcat {

namespace {

constexpr size_t HeadLength = 5;
constexpr char EndOfText = 0x1A;

// Reads no more of the file than the lines asked for need.
std::string ReadHead(platform::DosFile& file, size_t lines) {
  std::string text;
  std::array<char, 8192> buffer{};
  size_t got = 0;
  size_t ends = 0;
  // Stops once the text holds as many line feeds as lines asked for, or at a read error or end of
  // file.
  while (ends < lines && file.Read(buffer.data(), buffer.size(), got) == platform::DosOk && got > 0) {
    for (size_t i = 0; i < got; ++i) {
      if (buffer[i] == '\n') ++ends;
    }
    text.append(buffer.data(), got);
  }
  return text;
}

}  // namespace

std::vector<std::string> DoorSysLineHeads(const std::string& text, size_t lines) {
  std::string_view rest(text);
  // Everything from the first Ctrl-Z on is dropped before the lines are split.
  if (size_t eof = rest.find(EndOfText); eof != std::string_view::npos) rest = rest.substr(0, eof);
  std::vector<std::string> heads;
  while (!rest.empty() && heads.size() < lines) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // Strips the CR of a CR LF ending, so CR LF and a bare LF give the same head.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    heads.emplace_back(line.substr(0, HeadLength));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return heads;
}

void ReadDoorSys() {
  const std::string path = NodeWorkDir() + std::string(DoorSysName);
  if (!platform::FileExists(path)) return;
  state::SetRunMode(state::RunModeValue::Upload);

  platform::DosFile file;
  if (file.Open(path, platform::OpenMode::Read) != platform::DosOk) return;
  const std::vector<std::string> heads = DoorSysLineHeads(ReadHead(file, DoorSysGraphicsLine), DoorSysGraphicsLine);
  file.Close();

  if (heads.size() >= DoorSysPortLine) {
    const std::string& port = heads[DoorSysPortLine - 1];
    // For "COM2:" the digit '2' gives port 2. A head shorter than four characters, or a fourth
    // character that is not a digit, gives 0, and no link is opened.
    char digit = port.size() >= 4 ? port[3] : ' ';
    status::CallerPort = (digit >= '0' && digit <= '9') ? static_cast<uint8_t>(digit - '0') : 0;
    if (status::CallerPort > 0) status::OpenCallerLink();
  }
  if (heads.size() >= DoorSysGraphicsLine) {
    status::CallerGraphics = heads[DoorSysGraphicsLine - 1].find("GR") != std::string::npos ? 2 : 1;
  }
}

}  // namespace wildcat
