#pragma once
// A board folder made from scratch, the way the board lays it out: its
// MakeWild.Dat, FILEAREA.DAT, AUTONODE.DAT, a work folder with DOOR.SYS per
// node, and the file database "Allfiles" with its six indexes. For tests and
// demonstrations; paths are DOS paths, results DOS error codes (the file
// database: engine status codes).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "wildcat/file_area.h"
#include "wildcat/file_record.h"
#include "wildcat/makewild_record.h"

namespace wildcat::demo {

struct NodeSpec {
  uint16_t number = 1;
  bool doorSys = true;           // a caller is online on this node
  std::string portLine = "COM1:";  // line 1 of DOOR.SYS
  std::string graphicsLine = "GR";  // line 20 of DOOR.SYS
  int lineCount = 52;             // lines of DOOR.SYS
};

struct BoardSpec {
  MakeWildRecord makeWild;  // an empty DatabaseDir becomes the board folder
  std::vector<std::vector<std::string>> areas;  // up to four directories per area
  bool autoNodeFile = true;
  std::vector<uint8_t> autoNode;  // one byte per node: 1 free, 2 in use
  std::vector<NodeSpec> nodes;
  bool database = true;
  std::vector<WildcatFileRecord> files;
  int32_t slotLength = 128;  // data slots of Allfiles (at most 512)
};

// A record in the file database layout; the date is a calendar date.
WildcatFileRecord MakeFileRecord(std::string_view name, uint16_t area, int32_t size, int year, int month, int day,
                                 int32_t seconds, std::string_view description);

// A small board in dosDir: three nodes (node 2 with a caller on COM2), two
// file areas below the board folder, AUTONODE.DAT with node 1 in use, and
// eight files, two of them with extended text.
BoardSpec DemoBoard(std::string_view dosDir);

// Creates the folder and every folder above it that is missing.
uint16_t MakeDirectories(std::string_view dosDir);

// The first MakeWildRecordSize bytes: the record's fields at their offsets,
// every other byte zero.
uint16_t WriteMakeWild(std::string_view path, const MakeWildRecord& record);
// One 303-byte record per area, the paths at their offsets, the rest zero.
uint16_t WriteFileArea(std::string_view path, const std::vector<std::vector<std::string>>& areas);
uint16_t WriteBytes(std::string_view path, const std::vector<uint8_t>& bytes);
// DOOR.SYS as the board writes it, lines ended by CR LF.
std::string DoorSysText(const NodeSpec& node);

// Creates the fileblock (name "DIR\Allfiles") with its six indexes and adds
// the records with all their keys. Starts the engine when it is not running
// and stops it again afterwards.
uint16_t CreateFileDatabase(std::string_view name, const std::vector<WildcatFileRecord>& files,
                            int32_t slotLength = 128);

// The whole board in dosDir (created when missing).
uint16_t MakeBoard(std::string_view dosDir, const BoardSpec& spec);

}  // namespace wildcat::demo
