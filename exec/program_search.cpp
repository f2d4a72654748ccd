#include "exec/program_search.h"

#include "platform/child_process.h"
#include "platform/dos_fs.h"
#include "platform/folder_claim.h"
#include "platform/host_path.h"

namespace exec {

namespace {

bool HasFolder(std::string_view program) {
  return program.find_first_of("\\/:") != std::string_view::npos;
}

// A program named with its folder: a host path holds '/', else it is DOS.
bool FindAsGivenWithFolder(std::string_view program, std::string& hostPath) {
  std::string candidate;
  if (program.find('/') != std::string_view::npos)
    candidate = platform::host::Absolute(program);
  else if (platform::DosToHost(program, candidate) != platform::DosOk)
    return false;
  if (!platform::IsExecutableFile(candidate)) return false;
  hostPath = candidate;
  return true;
}

}  // namespace

std::vector<std::string> ProgramFolders() {
  std::vector<std::string> folders;
  const std::string own = platform::OwnExecutableFolder();
  if (!own.empty()) folders.push_back(own);
  for (auto& folder : platform::PathFolders()) folders.push_back(std::move(folder));
  return folders;
}

bool FindProgram(std::string_view program, const std::vector<std::string>& folders, std::string& hostPath) {
  if (program.empty()) return false;
  std::string found;
  // Never a program inside a work folder: everything there came out of an
  // upload, and the packer is started with a work folder as its current one.
  auto take = [&](bool located) {
    if (!located || platform::InsideClaimedFolder(found)) return false;
    hostPath = found;
    return true;
  };
  if (HasFolder(program)) return take(FindAsGivenWithFolder(program, found));
  if (take(platform::FindExecutableIn(platform::host::CurrentDirectory(), program, found))) return true;
  for (const auto& folder : folders) {
    if (take(platform::FindExecutableIn(folder, program, found))) return true;
  }
  return false;
}

}  // namespace exec
