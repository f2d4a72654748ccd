#pragma once
// Adding files to and deleting members from an archive with a Linux tool,
// checked afterwards by listing the archive: several tools report success
// when they did nothing.

#include <functional>
#include <string>
#include <vector>

#include "frontends/lib/archive_listing.h"

namespace toolkit {

// The argv of one run: the archive and the file or member names.
using UpdateCommand =
    std::function<std::vector<std::string>(const std::string& archive, const std::vector<std::string>& names)>;

struct AddJob {
  std::string tool;                // the front-end's name for its messages
  std::string archive;             // host path, created when missing
  std::vector<std::string> specs;  // names or DOS masks relative to the current directory
  bool recurse = false;            // masks take files of subfolders too
  bool keepPaths = true;           // the archive stores the relative paths
  UpdateCommand command;           // runs in the current directory
  ArchiveLister list = ListArchive;  // reads the result back
};

// Adds the matching files; returns a front-end exit code.
int AddToArchive(const AddJob& job);

// Deletes the members matching the DOS names or masks (ignoring case);
// returns a front-end exit code (kExitNoMatch when a name matched nothing).
int DeleteFromArchive(const std::string& tool, const std::string& archive, const std::vector<std::string>& specs,
                      const UpdateCommand& command, const ArchiveLister& list = ListArchive);

}  // namespace toolkit
