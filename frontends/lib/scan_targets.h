#pragma once
// The files one scanner target stands for: a file, a folder (every file in
// it) or a folder with a DOS mask ("/srv/x12345x/*.*"), with subfolders when
// asked.

#include <string>
#include <vector>

namespace toolkit {

struct ScanFile {
  std::string path;       // absolute host path
  std::string shownName;  // relative to the target's folder, for the report
};

struct ScanTargetFiles {
  std::string shownTarget;             // the target as the report names it
  std::vector<ScanFile> files;         // plain files only, in name order
  std::vector<std::string> skipped;    // links, devices and the like, not scanned
};

// Collects the files of one target. Links are never followed below the
// target. False with a message when the target does not exist or a folder
// cannot be read.
bool CollectScanFiles(const std::string& target, bool subFolders, ScanTargetFiles& result,
                      std::string& error);

}  // namespace toolkit
