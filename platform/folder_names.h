#pragma once
// The names of the entries of a host folder, as the DOS view needs them.
//
// A DOS look-up of a name that is not there in its exact spelling has to
// read the whole folder, as any spelling of the name may match it; one
// upload asks about its own folder several times within milliseconds, and
// a board's folders hold hundreds or thousands of files. So a folder read
// is kept, and used again only while the folder's change time (and its
// modification time and identity) are those it had when the read began:
// every entry made, removed or renamed in a folder, by any process, sets
// both times to the present.
//
// A time only tells a change apart from the last one when the clock moved
// between the two. So a read is kept only where no later change can bear
// the time the folder had when it was read:
//  - on ext4, XFS and Btrfs under Linux 6.13 or later, which give a folder
//    a time of its own (finer than the clock's tick) at the first change
//    after its times were read, and the read begins by reading them (where
//    the file system keeps times finer than a second);
//  - on other local file systems, when the folder's last change lies at
//    least two seconds back (more than any such system's time resolution),
//    as the next change then bears a later time.
// A folder anywhere else (a network share, whose times come from another
// machine) is read every time.
#include <memory>
#include <string>
#include <vector>

namespace platform::names {

using HostNames = std::shared_ptr<const std::vector<std::string>>;

// The entries of a host folder except "." and "..", in the order the folder
// gives them; null when the folder cannot be read.
HostNames FolderHostNames(const std::string& hostDir);

// What a look at the folder's times tells without reading it: its kept read
// while that is good, else about how many entries it holds (as many as its
// last read found, or what its size suggests). No entries when the folder
// cannot be looked at, or lies on a network share or virtual file system.
struct FolderGlance {
  HostNames kept;
  size_t entries = 0;
};
FolderGlance GlanceAtFolder(const std::string& hostDir);

// How the last FolderHostNames call of this thread answered, for tests.
enum class FolderRead { Kept, ReadAndKept, ReadUnkept, Failed };
FolderRead LastFolderRead();

}  // namespace platform::names
