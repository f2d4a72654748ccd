#include "wildcat/node_number.h"

#include <cstdlib>
#include <string_view>

#include "config/config_record.h"
#include "platform/dos_fs.h"
#include "state/node_state.h"
#include "wildcat/board_files.h"
#include "wildcat/makewild_record.h"

namespace wildcat {

namespace {

constexpr uint8_t NodeFree = 1;
constexpr uint8_t NodeInUse = 2;

// A node number written as digits, with an optional "+". Anything else,
// a negative number included, names no node.
bool ParseNode(std::string_view text, uint16_t& node) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  node = static_cast<uint16_t>(value);
  return true;
}

uint16_t DetermineNode() {
  if (state::NodeOverride > 0) return state::NodeOverride;
  if (const char* id = std::getenv("WCNODEID"); id != nullptr) {
    std::string_view text(id);
    uint16_t node = 0;
    if (ParseNode(text.substr(0, 3), node)) return node;
  }
  return MakeWild.DefaultNode;
}

}  // namespace

uint16_t GetNodeNumber() {
  state::SetNodeNumber(DetermineNode());
  return state::NodeNumber;
}

std::string NodeWorkDir() {
  std::string board = config::Config.MakeWildPath.Text();
  board.resize(board.size() > MakeWildName.size() ? board.size() - MakeWildName.size() : 0);
  return board + "wcwork\\node" + std::to_string(GetNodeNumber()) + "\\";
}

uint16_t AllocateAutoNode() {
  platform::DosFile file;
  if (file.Open(BoardFile(AutoNodeName), platform::OpenMode::ReadWrite) != platform::DosOk) return 0;
  state::NoteAutoNodeTaken();
  uint8_t byte = 0;
  size_t got = 0;
  uint32_t count = 0;
  while (file.Read(&byte, 1, got) == platform::DosOk && got == 1) {
    ++count;
    if (byte == NodeFree) break;
  }
  // An empty file names no node at all.
  if (count == 0 || count > UINT16_MAX) {
    file.Close();
    return 0;
  }
  uint8_t inUse = NodeInUse;
  file.WriteAt(count - 1, &inUse, 1);
  file.Close();
  return static_cast<uint16_t>(count);
}

void ReleaseAutoNode(uint16_t node) {
  if (!state::AutoNodeTaken || node == 0) return;
  platform::DosFile file;
  if (file.Open(BoardFile(AutoNodeName), platform::OpenMode::ReadWrite) != platform::DosOk) return;
  // A node past the end of the file was never taken from it; the board's
  // file keeps its length.
  int64_t size = 0;
  if (file.Size(size) == platform::DosOk && node <= size) {
    uint8_t free = NodeFree;
    file.WriteAt(node - 1, &free, 1);
  }
  file.Close();
}

}  // namespace wildcat
