#pragma once
// DOS paths and file names as text: taking a path apart (directory, file
// name, stem, extension), putting one together, and upper case as DOS has it
// (ASCII letters only). Nothing here touches the disk; every subsystem names
// paths through these rules, so that a path cut in one place is cut the
// same way in every other.
#include <string>
#include <string_view>

namespace platform::names {

// Upper case as DOS folds names: only 'a' to 'z' change.
char Upper(char c);
std::string Upper(std::string_view s);
bool EqualNoCase(std::string_view a, std::string_view b);

// Everything after the last "\" or ":" ("FOO.ZIP" for C:\UP\FOO.ZIP).
std::string FileNamePart(std::string_view path);

// Everything before the file name, without its closing "\" unless that is
// the root ("C:\", "\"): "C:\WC\MAKEWILD.DAT" -> "C:\WC", "C:X" -> "C:".
// This is the form the screens and the activity file name show.
std::string DirectoryPart(std::string_view path);

// Everything before the file name, with its closing "\" or ":" ("" when the
// path has none), so that DirectoryPrefix(p) + FileNamePart(p) == p.
std::string DirectoryPrefix(std::string_view path);

// The extension of the file name, without its dot ("ZIP" for C:\UP\FOO.ZIP;
// "" when the name has no dot). The last dot of the name counts.
std::string ExtensionOf(std::string_view path);

// The file name without its extension ("FOO" for C:\UP\FOO.ZIP).
std::string StemOf(std::string_view path);

// The path with its file name cut before the name's first ".", so that
// C:\WC5.0\UP\FOO.ARJ gives C:\WC5.0\UP\FOO: the stem a converted, parked or
// renamed upload takes its new extension on, in the upload's own folder.
std::string StemPath(std::string_view path);

// The directory ready to take a name: a "\" added unless it is empty or
// already ends in "\" or ":" (a drive alone, "C:", names its current folder).
std::string AsDirectoryPrefix(std::string_view directory);

// A directory and a name joined: AsDirectoryPrefix(dir) + name.
std::string JoinPath(std::string_view directory, std::string_view name);

// The directory with a "\" added unless it already ends in one or is empty
// ("C:" becomes "C:\", the root).
std::string WithBackslash(std::string_view directory);

// The directory made to end in "\": like WithBackslash, but an empty one
// becomes "\", the root of the current drive.
std::string EndingInBackslash(std::string_view directory);

}  // namespace platform::names
