#include "wildcat/makewild_reader.h"

#include <array>

#include "config/config_record.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "state/node_state.h"
#include "state/run_state.h"
#include "wildcat/board_files.h"
#include "wildcat/makewild_record.h"
#include "wildcat/search_path.h"

namespace wildcat {

namespace {

// Held open for the whole run, as the board expects of its doors.
platform::DosFile& MakeWildFile() {
  static platform::DosFile file;
  return file;
}

}  // namespace

std::string FindMakeWild() {
  const std::string name(MakeWildName);
  if (platform::FileExists(name)) return name;
  for (const std::string& dir : SearchPathDirectories()) {
    std::string candidate = platform::names::JoinPath(dir, name);
    if (platform::FileExists(candidate)) return candidate;
  }
  std::string full = platform::names::JoinPath(platform::CurrentDirectory(), name);
  return platform::FileExists(full) ? full : std::string();
}

void ReadMakeWild() {
  if (state::HasState(state::WildcatConfigLoaded)) return;
  MakeWildFault.clear();
  std::string path = FindMakeWild();
  if (path == MakeWildName) path = platform::names::JoinPath(platform::CurrentDirectory(), MakeWildName);
  config::Config.MakeWildPath = path;
  if (path.empty()) return;

  CloseMakeWild();
  platform::DosFile& file = MakeWildFile();
  if (file.Open(path, platform::OpenMode::Read) != platform::DosOk) return;
  std::array<uint8_t, MakeWildRecordSize> bytes{};
  if (uint16_t rc = file.ReadAt(0, bytes.data(), bytes.size()); rc != platform::DosOk) {
    // A cut-off file would give the database a network type of 0 and open
    // the shared file database without locks: take nothing from it.
    MakeWildFault = rc == platform::DosDiskRead ? "* ERROR: MakeWild.Dat shorter than 5379 bytes"
                                                : "* ERROR: Reading MakeWild.Dat";
    file.Close();
    return;
  }
  MakeWild = DecodeMakeWild(bytes);
  state::SetBbsName(MakeWild.BbsName.Text());
  state::SetRunState(state::WildcatConfigLoaded);
}

void CloseMakeWild() {
  if (MakeWildFile().IsOpen()) MakeWildFile().Close();
}

}  // namespace wildcat
