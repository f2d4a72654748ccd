#pragma once
// Extraction that keeps an upload inside its destination folder: the
// archive is listed and judged first, the tool unpacks into a fresh
// private folder, every entry is checked there, and only then are the
// files moved into the destination. The private folder always goes away.

#include <functional>
#include <string>
#include <vector>

#include "frontends/lib/archive_listing.h"
#include "frontends/lib/extract_limits.h"

namespace toolkit {

struct ExtractJob {
  std::string tool;         // the front-end's name for its messages
  std::string archive;      // host path
  std::string destination;  // host folder, created when missing
  bool keepPaths = true;    // false: every file lands in the destination itself
  // The argv that unpacks the (absolute) archive path into the empty
  // folder given; the tool runs with that folder as its current directory.
  std::function<std::vector<std::string>(const std::string& archive, const std::string& folder)> command;
  ExtractLimits limits = ExtractLimitsFromEnvironment();
  ArchiveLister list = ListArchive;  // how the members are learnt before unpacking
};

// Runs the job; returns a front-end exit code (exit_codes.h) after saying
// on standard output what happened.
int SafeExtract(const ExtractJob& job);

// Extracts, folders kept, with unar: the formats no tool here writes.
int ExtractWithUnar(const std::string& tool, const std::string& archive, const std::string& destination);

}  // namespace toolkit
