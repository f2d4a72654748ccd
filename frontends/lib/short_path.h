#pragma once
// arc refuses arguments longer than about 80 characters. A ShortPath
// names a file through a link to its folder in a fresh folder under /tmp,
// so the archive can lie anywhere; the link goes away with the object.

#include <string>

namespace toolkit {

class ShortPath {
 public:
  explicit ShortPath(const std::string& file);
  ~ShortPath();
  ShortPath(const ShortPath&) = delete;
  ShortPath& operator=(const ShortPath&) = delete;

  // The short name of the file (the file's own path when no link could
  // be made).
  const std::string& Path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

}  // namespace toolkit
