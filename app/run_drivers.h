#pragma once
// The two drivers that hand files to ProcessFile: over a directory and a
// DOS wildcard, and over the lines of the file list. Between files both
// look at the keyboard (Esc ends the run) and the minute timer (its expiry
// ends the run with exit code 20).
#include <string_view>

namespace app {

constexpr int TimerExpiredExitCode = 20;

// dir ends in "\"; pattern is a file name or a DOS wildcard (an empty one
// matches nothing). With SubDirectories set, the subdirectories follow, depth
// first, after all files of the directory.
void ProcessDirectory(std::string_view dir, std::string_view pattern);

// Processes every line of FileListName that names an existing file, then
// erases the list. A list that cannot be opened ends the run.
void ProcessFileList();

// The directory and the pattern a FileSpec stands for: its directory part
// with a closing "\" (the start-up directory when it has none), and its
// file-name part.
void SplitFileSpec(std::string_view fileSpec, std::string& dir, std::string& pattern);

}  // namespace app
