#pragma once
// The names of the entries of a host folder, as the DOS view needs them.
//
// A DOS look-up of a name that is not there in its exact spelling has to
// read the whole folder, as any spelling of the name may match it; one
// upload asks about its own folder several times within milliseconds, and
// a board's folders hold hundreds or thousands of files. So a folder read
// is kept, with a kernel watch on the folder placed before it was read.
// Every entry the kernel then reports changed (by this process or any
// other) is looked at again in the folder, and the kept names follow; a
// folder whose path names another folder now is read again. Only folders
// on local file systems, whose every change the kernel sees, are kept; any
// other folder is read each time, as is every folder when the kernel gives
// no watch.
#include <memory>
#include <string>
#include <vector>

namespace platform::names {

using HostNames = std::shared_ptr<const std::vector<std::string>>;

// The entries of a host folder except "." and "..", in byte order; null
// when the folder cannot be read.
HostNames FolderHostNames(const std::string& hostDir);

// Lets go of a kept folder (one just removed: its kept handle would hold it
// on the disk, and no change to it is reported while the handle is open).
void ForgetFolder(const std::string& hostDir);

// How the last FolderHostNames call answered, for tests.
enum class FolderRead { Kept, ReadAndKept, ReadUnkept, Failed };
FolderRead LastFolderRead();

}  // namespace platform::names
