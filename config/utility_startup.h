#pragma once
// The utility layer's start-up, run once before the main program: the
// default file-list name, the run stopwatch, the start-up directory, the
// first-start installation defaults and the work drive's information (kept
// in the run state, state/start_state.h).

namespace config {

void UtilityStartup();

// First start of a fresh executable: WorkDrive and the companion names from
// the executable's own location, InstallState 9, then StoreConfig. The values
// hold for this run even when the store fails. Nothing changes while the
// program's folder is on no mapped drive, or while its path is too long for
// the names to fit their 40-character fields.
void InstallDefaults();

// Reads WorkDriveClass and WorkDriveFreeSpace for the current WorkDrive.
void ReadWorkDriveInfo();

}  // namespace config
