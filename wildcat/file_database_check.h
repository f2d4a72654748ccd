#pragma once
// The board's file database checked the way the board and the update use
// it: the fileblock's structure and journal, every record's slot chain and
// fields, and every key both ways (each key leads to a record that yields
// it, each record has each of its keys).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "isam/fileblock_check.h"

namespace wildcat {

struct FileDatabaseReport {
  isam::CheckReport structure;      // faults of the fileblock itself
  std::vector<std::string> faults;  // all faults, the structure's first; empty: sound
  std::vector<std::string> notes;   // what the board does on purpose but a sysop may want to know
  int64_t records = 0;
};

// Reads the files only; at most maxFaults faults are listed.
FileDatabaseReport CheckFileDatabase(std::string_view name, size_t maxFaults = 200);

// Bytes as a line of text: printable ASCII as it is, anything else (and the
// backslash) as \xHH.
std::string Printable(std::string_view bytes);

// The field values a stored record may not hold: one text per fault.
std::vector<std::string> RecordFieldFaults(const std::vector<uint8_t>& bytes);

}  // namespace wildcat
