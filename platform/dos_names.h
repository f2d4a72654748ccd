#pragma once
// The DOS names of the entries of one host folder. A name a DOS program can
// hold appears upper-cased; a name with a blank, a control character or one
// of "*+,/:;<=>?[\]|, or one that collides with another once upper-cased,
// appears under a stable alias STEM~N.EXT. Within a folder every DOS name
// maps back to exactly one host name.
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_path_text.h"

namespace platform::names {

bool IsDosCharacter(char c);

// DOS names for the host names of one folder, position by position.
std::vector<std::string> AssignDosNames(const std::vector<std::string>& hostNames);

struct FolderName {
  std::string host;
  std::string dos;
};
// Every entry of a host folder (except "." and "..") with its DOS name,
// sorted by host name. False when the folder cannot be read.
bool ListFolder(const std::string& hostDir, std::vector<FolderName>& out);

// The host names of a folder equal to `name` but for case, in byte order.
// False when the folder cannot be read. Cheaper than ListFolder: no DOS
// names are worked out.
bool HostNamesLike(const std::string& hostDir, std::string_view name, std::vector<std::string>& out);

// The DOS name a host name has (or would have) in a folder.
std::string DosNameIn(const std::string& hostDir, const std::string& hostName);
// The host name in a folder that a DOS path component names: the exact host
// name first, then the DOS name ignoring case, then the host name ignoring
// case. False when nothing matches.
bool HostNameIn(const std::string& hostDir, std::string_view component, std::string& hostName);
// The same once the exact spelling is known not to be there (lstat said
// ENOENT): the DOS name ignoring case, then the host name ignoring case.
bool HostNameInOtherSpelling(const std::string& hostDir, std::string_view component, std::string& hostName);

}  // namespace platform::names
