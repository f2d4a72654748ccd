#pragma once
// File handling of the image front-ends: finding the named file the way the
// board names it, a private scratch folder for the image tools (so no file
// name of an upload ever reaches a tool's own name syntax), and putting a
// result in place in one step.

#include <string>

namespace toolkit {

// The existing plain file the name stands for: the name itself, else the
// one file in its folder whose name matches ignoring case (the board hands
// over upper-case names). Empty when there is none.
std::string FindFileIgnoringCase(const std::string& path);

// True when a file of that name exists in its folder, ignoring case.
bool FileExistsIgnoringCase(const std::string& path);

// The name a converted file gets: the input's name cut at its first "."
// plus the new extension, in the case of the input's extension
// ("FOO.GIF" -> "FOO.JPG", "foo.gif" -> "foo.jpg").
std::string ConvertedName(const std::string& path, const std::string& upperExtension);

// A private folder under TMPDIR, removed with everything in it.
class ImageWorkspace {
 public:
  ImageWorkspace();
  ~ImageWorkspace();
  ImageWorkspace(const ImageWorkspace&) = delete;
  ImageWorkspace& operator=(const ImageWorkspace&) = delete;

  bool Ok() const { return !dir_.empty(); }
  // dir + "/" + name.
  std::string Path(const std::string& name) const;
  // Copies a file into the workspace under a plain name of ours.
  bool CopyIn(const std::string& from, const std::string& name, std::string& error) const;

 private:
  std::string dir_;
};

// Puts the file src at dest through a temporary file beside dest, so dest
// is never seen half written. replace: dest is replaced and keeps its mode
// and modification time; otherwise an existing dest is left alone and the
// call fails.
bool InstallFile(const std::string& src, const std::string& dest, bool replace, std::string& error);

// Size of a plain file, -1 when there is none.
long long FileSize(const std::string& path);

}  // namespace toolkit
