#pragma once
// The upload's record in the board's file database: looked up after an
// upload has been processed, and rewritten with its new name, size, date,
// failed mark, description and keywords, together with its index keys.
#include <cstdint>
#include <string>
#include <string_view>

#include "wildcat/file_record.h"

namespace isam {
struct FileBlock;
}

namespace wildcat {

inline constexpr std::string_view UpdateDoneText = "Wildcat Update Successful!";
inline constexpr std::string_view BtreeErrorText = "BTREE ERROR: ";
inline constexpr std::string_view KeywordErrorLog = "# BTREE ERROR: Adding Key Words!";

struct FileUpdate {
  // Names of up to 12 characters, the board's field; a longer name is no
  // record's and nothing is looked up or written.
  std::string_view oldName;  // the name the board recorded
  std::string_view newName;  // the name the file has now
  bool writeRecord = false;  // false: look up only
  int32_t fileSize = 0;
  uint32_t fileStamp = 0;        // DOS packed date and time
  std::string_view description;  // string[60]: taken when a description was read
  bool failed = false;
  std::string_view filePath;  // where the file lies now, whole
};

// What one update found, for the pipeline.
struct FileUpdateResult {
  bool rewritten = false;  // the record was rewritten
  // The new file name already has a record of its own (WildcatDuplicate).
  bool duplicate = false;
  // The record's description as found, or the new one once it was written
  // (WildcatDescription, string[60]).
  std::string description;
  // The last engine status other than 0 and "key not found" that a database
  // step met (LastIsamError); 0 when none.
  uint16_t isamError = 0;
};

// Starts the engine for this node, opens the file database (shared on a
// networked board, in save mode when the board says so), finds the record
// of oldName and, when asked and every check passes, rewrites it and its
// keys under the write lock; then closes and stops everything again. After
// a read it sets LastStatusText.
[[nodiscard]] FileUpdateResult UpdateWildcatFile(const FileUpdate& update);

// The same with the arguments in their usual order.
[[nodiscard]] FileUpdateResult UpdateWildcatFile(std::string_view oldName, std::string_view newName, bool writeRecord, int32_t fileSize,
                       uint32_t fileStamp, std::string_view description, bool failed, std::string_view filePath);

// Replaces the keys 1..5 of oldRecord that changed by those of newRecord,
// and adds a key 6 entry for every keyword slot that changed. Keywords that
// left the record keep their entries, as the board expects.
void UpdateFileKeys(isam::FileBlock* fb, const WildcatFileRecord& oldRecord, const WildcatFileRecord& newRecord,
                    int32_t ref);

}  // namespace wildcat
