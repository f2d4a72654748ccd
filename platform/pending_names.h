#pragma once
// Host names given before their entries exist. A host path names a file
// that is not there yet (a new log named on the command line, say); its DOS
// name is what the program works with, and creating the file by that DOS
// name must create it under the host name given. Otherwise the file appears
// under the DOS spelling (UPLOAD.LOG for upload.log), and the next run,
// given upload.log again, finds a different name beside it and makes yet
// another file under a new alias.
#include <string>
#include <string_view>

namespace platform::names {

// Notes that in the host folder `hostDir` the DOS name `dosName` stands for
// the host name `hostName`, which does not exist yet. Kept for the run (the
// latest few dozen names).
void NotePendingName(const std::string& hostDir, const std::string& dosName, const std::string& hostName);

// The host name noted for a DOS name in a host folder (ignoring case).
bool PendingName(const std::string& hostDir, std::string_view dosName, std::string& hostName);

}  // namespace platform::names
