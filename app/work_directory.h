#pragma once
// Scratch directories in the root of the work drive, one for every file that
// is unpacked or copied, and their removal at the end of the file.
#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// The name formed from a time of day: "x" + (1000 * hour + 10 * minute +
// second) + "x" (12:34:05 gives x12345x, 9:00:00 gives x9000x).
std::string WorkDirectoryName(int hour, int minute, int second);

// Creates a new directory in the root of WorkDrive and returns its full path
// without a trailing "\" (C:\x12345x). The name formed from the time of day
// is taken when nothing of that name exists; otherwise the first free name
// of the same form with a letter suffix. Empty when none could be made.
std::string MakeWorkDirectory();

// Erases the directory tree (and gives up this run's claim on it). With TimeStampOption Oldest or Youngest the
// stamp becomes the oldest or youngest of the stamps of the files erased
// (signed comparison of the packed date and time). Nothing for an empty dir.
void ClearWorkDirectory(std::string_view dir, uint32_t& stamp);

// Erases every work directory this run made and has not erased yet: a run
// that ends in the middle of a file leaves nothing on the work drive.
void RemoveUnfinishedWorkDirectories();

// Erases the work directories of runs that ended without erasing theirs
// (killed outright): those in the root of the work drive whose claim no
// live process holds. Each is logged.
void RemoveAbandonedWorkDirectories();

}  // namespace app
