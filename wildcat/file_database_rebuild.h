#pragma once
// Rebuilding the board's file database from its records: what a sysop runs
// when every node is refused with 10010 (a change without save mode was cut
// short and left the modified marker set) or an index is damaged. Every
// record is kept as stored; every key is made again the way the update makes
// it; the new files are written beside the old ones and put in their place
// only when complete, so a crash of the rebuild loses nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wildcat {

struct RebuildReport {
  bool done = false;
  std::string refusal;             // why nothing was changed
  int64_t recordsKept = 0;
  int64_t unreadableRecords = 0;   // first slots whose chain is damaged
  int64_t straySlots = 0;          // slots in use that belonged to no record
  std::string rejectFile;          // where those went (DOS path), when any
  std::vector<std::string> lines;  // what the sysop should know, one line each
  std::vector<std::string> backups;  // the old files, kept under these names
};

// name: the fileblock ("C:\WC\ALLFILES"). Refused while another process
// holds any of its files open or a node holds its locks.
RebuildReport RebuildFileDatabase(std::string_view name);

}  // namespace wildcat
