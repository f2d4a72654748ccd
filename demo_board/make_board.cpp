// make_board: lays out a small board in a folder, for trying the program
// without a real board.
//
//   make_board FOLDER [--network N] [--auto-node] [--save-mode] [--no-database]
//
// FOLDER is a host or DOS path inside a mapped drive (VELTRANE_DRIVES).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "platform/tool_start.h"
#include "wildcat/board_files.h"
#include "demo_board/board_fixture.h"

namespace {

constexpr const char* UsageText =
    "usage: make_board FOLDER [--network N] [--auto-node] [--save-mode] [--no-database]\n"
    "Lays out a small board in FOLDER (a host or DOS path on a drive of\n"
    "VELTRANE_DRIVES; without a map, C: is /): MakeWild.Dat, FILEAREA.DAT,\n"
    "AUTONODE.DAT, node work folders (node 2 with a caller online in\n"
    "DOOR.SYS) and the Allfiles file database with a few files.\n"
    "  --network N    the board's network type, 0 to 8 (default 0, single node)\n"
    "  --auto-node    nodes are handed out from AUTONODE.DAT (no default node)\n"
    "  --save-mode    the file database is changed in save mode (journalled)\n"
    "  --no-database  no file database\n";

// Exit code 2 marks wrong usage, apart from 1 for a failed run.
int Usage() {
  std::fputs(UsageText, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (platform::HelpAsked(argc, argv)) {
    std::fputs(UsageText, stdout);
    return 0;
  }
  // Checked before the arguments, so a faulty drive map stops every run.
  if (platform::RefuseFaultyDriveMap("make_board")) return platform::DriveMapFaultExitCode;
  std::string folder;
  int network = 0;
  bool autoNode = false;
  bool saveMode = false;
  bool database = true;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg(argv[i]);
    // "--network" without a value fails the checks below and ends in Usage.
    if (arg == "--network" && i + 1 < argc) {
      network = std::atoi(argv[++i]);
      if (network < 0 || network > 8) return Usage();
    } else if (arg == "--auto-node") {
      autoNode = true;
    } else if (arg == "--save-mode") {
      saveMode = true;
    } else if (arg == "--no-database") {
      database = false;
    } else if (!arg.empty() && arg.front() != '-' && folder.empty()) {
      folder = arg;
    } else {
      return Usage();
    }
  }
  if (folder.empty()) return Usage();

  std::string dos;
  // The folder must convert to a DOS path; the board is laid out and reported under that path.
  if (!platform::ToDosPath(folder, dos)) {
    std::fprintf(stderr, "make_board: %s lies on no mapped drive\n", folder.c_str());
    return 1;
  }
  // DemoBoard gives the default layout, which the options below then change.
  wildcat::demo::BoardSpec boardLayout = wildcat::demo::DemoBoard(dos);
  boardLayout.makeWild.NetworkType = static_cast<uint8_t>(network);
  if (autoNode) {
    boardLayout.makeWild.WildcatOptions |= wildcat::AutoNodeOption;
    // With auto-node there is no default node, so nodes come only from AUTONODE.DAT.
    boardLayout.makeWild.DefaultNode = 0;
  }
  if (saveMode) boardLayout.makeWild.SaveModeCode = wildcat::SaveModeOn;
  boardLayout.database = database;
  // Any nonzero code from MakeBoard is printed and gives exit code 1.
  if (uint16_t rc = wildcat::demo::MakeBoard(dos, boardLayout); rc != 0) {
    std::fprintf(stderr, "make_board: creating the board in %s failed with code %u\n", dos.c_str(), unsigned{rc});
    return 1;
  }
  std::printf("Board made in %s\n", dos.c_str());
  std::printf("  %s\n", platform::names::JoinPath(dos, wildcat::MakeWildName).c_str());
  std::printf("  %s: %zu areas\n", platform::names::JoinPath(dos, wildcat::FileAreaName).c_str(), boardLayout.areas.size());
  for (const wildcat::demo::NodeSpec& node : boardLayout.nodes) {
    // The temporary string from the concatenation lives until printf returns, so its c_str stays
    // readable for the call.
    std::printf("  node %u%s\n", unsigned{node.number},
                node.doorSys ? (" with DOOR.SYS (" + node.portLine + ")").c_str() : "");
  }
  if (database) {
    // The file count is printed only when a database was made.
    std::printf("  file database with %zu files%s\n", boardLayout.files.size(), saveMode ? ", changed in save mode" : "");
  }
  return 0;
}
