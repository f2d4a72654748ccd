#pragma once
// What the start-up found before the main program ran: the run stopwatch,
// the start-up directory and the work drive's information.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/dos_fs.h"

namespace state {

// Runs from start-up for the longest span a timer allows; the run totals
// read the elapsed time from it.
extern const platform::EventTimer& RunStopwatch;

// The current directory of the current drive at program start, e.g. C:\BBS;
// the steps that change folder come back to it.
extern const std::string& StartDirectory;

// Type and free space of the work drive, for the setup screen.
extern const platform::DriveClass& WorkDriveClass;
extern const int64_t& WorkDriveFreeSpace;

void StartRunStopwatch();
void SetStartDirectory(std::string_view directory);
void SetWorkDriveInfo(platform::DriveClass driveClass, int64_t freeSpace);

}  // namespace state
