// veltrane-serve: the host service that runs Veltrane for a board whose
// nodes live in a DOS emulator (or on DOS machines sharing its folders).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bridge/serve_folders.h"
#include "bridge/service.h"
#include "platform/child_process.h"
#include "platform/environment_override.h"
#include "platform/tool_start.h"

namespace {

constexpr const char* Usage =
    "usage: veltrane-serve [folder ...]\n"
    "\n"
    "Runs Veltrane for the board's starter VELTRANE.COM: watches the folders\n"
    "(DOS or host paths on VELTRANE_DRIVES; none named: those of\n"
    "VELTRANE_SERVE_FOLDERS, separated by ';'; none there: every board folder\n"
    "with MakeWild.Dat at a drive's root or one level below, and its\n"
    "WCWORK\\NODEn folders) for requests, runs each with the drive map, and\n"
    "answers.\n"
    "VELTRANE_DRIVES must be set: runs never leave the drive map.\n"
    "VELTRANE_SERVE_TIME_LIMIT: seconds a run may take (default 1800).\n";

// VELTRANE_SERVE_FOLDERS: folders separated by ";" (a systemd unit's
// command line would take the backslashes of DOS paths for escapes).
std::vector<std::string> FoldersFromEnvironment() {
  // Folders are separated by ';'. Empty pieces are skipped, so "A:\X;;B:\Y;" gives "A:\X" and
  // "B:\Y".
  std::vector<std::string> folders;
  std::string rest = platform::EnvironmentValue("VELTRANE_SERVE_FOLDERS").value_or("");
  while (!rest.empty()) {
    const size_t end = rest.find(';');
    // When no ';' is left, end is npos and substr takes the whole rest as the last folder.
    if (end != 0) folders.push_back(rest.substr(0, end));
    if (end == std::string::npos) break;
    rest.erase(0, end + 1);
  }
  return folders;
}

}  // namespace

int main(int argc, char** argv) {
  if (platform::HelpAsked(argc, argv)) {
    std::fputs(Usage, stdout);
    return 0;
  }
  // A faulty drive map is refused before anything else is read or searched.
  if (platform::RefuseFaultyDriveMap("veltrane-serve")) return platform::DriveMapFaultExitCode;
  const auto drives = platform::EnvironmentValue("VELTRANE_DRIVES");
  // An unset VELTRANE_DRIVES and an empty one are refused alike, with the same exit code as a
  // faulty map.
  if (!drives || drives->empty()) {
    std::fputs("veltrane-serve: VELTRANE_DRIVES is not set; the service needs the board's drive map\n", stderr);
    return platform::DriveMapFaultExitCode;
  }
  bridge::ServiceSettings settings;
  // The program to run is only ever the veltrane found in this service's own executable folder.
  if (!platform::FindExecutableIn(platform::OwnExecutableFolder(), "veltrane", settings.program)) {
    std::fputs("veltrane-serve: no veltrane beside veltrane-serve\n", stderr);
    return 1;
  }
  // The limit from the environment, or its default, is capped at LongestRunTimeLimitSeconds before
  // it is narrowed to int.
  settings.runTimeLimitSeconds = static_cast<int>(std::min<uint64_t>(
      platform::PositiveNumberFromEnvironment("VELTRANE_SERVE_TIME_LIMIT", bridge::DefaultRunTimeLimitSeconds),
      bridge::LongestRunTimeLimitSeconds));
  std::vector<std::string> named(argv + 1, argv + argc);
  // Folders named on the command line replace VELTRANE_SERVE_FOLDERS entirely; the variable is
  // read only when none are named.
  if (named.empty()) named = FoldersFromEnvironment();
  // With an empty list, FoldersToServe scans the drive map for boards instead; any fault it
  // reports ends the service with status 1.
  if (const std::string fault = bridge::FoldersToServe(named, settings.folders); !fault.empty()) {
    std::fprintf(stderr, "veltrane-serve: %s\n", fault.c_str());
    return 1;
  }
  // The scan can return an empty list when no drive holds a board, and then there is nothing to
  // watch.
  if (settings.folders.empty()) {
    std::fputs("veltrane-serve: no board folder (MakeWild.Dat) found on the drive map; name the folders\n", stderr);
    return 1;
  }
  // The exit status of the service is whatever Serve returns.
  return bridge::Serve(settings);
}
