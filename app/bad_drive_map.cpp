#include "app/bad_drive_map.h"

#include <cstdio>
#include <string_view>

#include "app/command_line.h"
#include "config/config_record.h"
#include "platform/dos_fs.h"
#include "platform/dos_names.h"
#include "platform/dos_path_text.h"
#include "platform/host_path.h"
#include "state/node_state.h"
#include "state/run_state.h"
#include "status/append_line.h"
#include "wildcat/makewild_reader.h"
#include "wildcat/node_number.h"

namespace app {

namespace {

// The name the board knows the upload by: a host path's name as the DOS
// view shows it in its folder, or the name part of a DOS path.
std::string UploadName(const std::string& parameter) {
  if (parameter.find('/') != std::string::npos) {
    const std::string abs = platform::host::Absolute(parameter);
    const size_t slash = abs.rfind('/');
    return platform::names::DosNameIn(platform::host::Parent(abs), abs.substr(slash + 1));
  }
  return platform::names::Upper(platform::names::FileNamePart(parameter));
}

// The node of -N (the last one given), for the node work folder.
void TakeNodeSwitch(const std::vector<std::string>& parameters) {
  for (const std::string& parameter : parameters) {
    if (!IsSwitch(parameter) || parameter.size() < 2 || platform::names::Upper(parameter[1]) != 'N') continue;
    int32_t node = 0;
    state::SetNodeOverride(ParseNumber(std::string_view(parameter).substr(2), node) && node <= UINT16_MAX ? static_cast<uint16_t>(node) : 0);
  }
}

}  // namespace

std::string FailUploadWithoutDriveMap(const std::vector<std::string>& parameters) {
  std::string upload;
  for (const std::string& parameter : parameters) {
    if (!IsSwitch(parameter)) upload = parameter;
  }
  if (upload.empty()) return std::string();
  const std::string name = UploadName(upload);
  if (name.empty()) return std::string();

  // The current folder is all the program may touch now.
  platform::SetDriveMap("C=" + platform::host::CurrentDirectory());
  TakeNodeSwitch(parameters);
  wildcat::ReadMakeWild();
  std::string folder;
  if (!config::Config.MakeWildPath.Empty() && platform::FileExists(wildcat::NodeWorkDir() + "DOOR.SYS"))
    folder = wildcat::NodeWorkDir();
  else if (platform::FileExists("C:\\DOOR.SYS"))
    folder = "C:\\";
  if (state::HasState(state::WildcatConfigLoaded)) wildcat::CloseMakeWild();
  if (folder.empty()) return std::string();
  status::AppendLine(folder + "SCANFILE.BAD", name + " did not pass scan!");
  return folder + "SCANFILE.BAD";
}

int RefuseBadDriveMap(const std::string& fault, const std::vector<std::string>& parameters) {
  std::fprintf(stderr, "Veltrane: %s; nothing is processed.\n", fault.c_str());
  if (FailUploadWithoutDriveMap(parameters).empty())
    std::fprintf(stderr, "Veltrane: no node work folder with DOOR.SYS found from the current folder: no verdict written.\n");
  else
    std::fprintf(stderr, "Veltrane: the upload is reported as failed in SCANFILE.BAD.\n");
  return BadDriveMapExitCode;
}

}  // namespace app
