#pragma once
// Folder helpers of the front-ends (host paths).

#include <string>
#include <vector>

namespace toolkit {

// Removes a file or a whole tree without following links; errors ignored.
void RemoveTree(const std::string& path);

// Creates the folder and its missing parents; true when it exists after.
bool MakeFolders(const std::string& path);

bool IsFolder(const std::string& path);      // follows links
bool IsPlainFile(const std::string& path);   // follows links

// "/a/b/" -> "/a/b"; "/" stays.
std::string WithoutTrailingSlash(std::string path);

// An absolute form of the path (not resolving links); empty on failure.
std::string AbsolutePath(const std::string& path);

// Plain files below dir whose names match the DOS pattern, as paths
// relative to dir ('/' separated), sorted; subfolders too when recurse.
// A directory part in the pattern ("SUB/*.TXT") is kept in the results.
// The file named by exclude (another name for it included) is left out.
std::vector<std::string> CollectFiles(const std::string& dir, const std::string& pattern, bool recurse,
                                      const std::string& exclude = {});

// Copies a file's bytes (the result starts empty); false on an error.
bool CopyFileBytes(const std::string& from, const std::string& to);

// The argument safe to hand a tool as a file name: "./" before a leading '-'.
std::string FileArg(const std::string& path);

}  // namespace toolkit
