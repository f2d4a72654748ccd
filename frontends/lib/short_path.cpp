/*
 * Gives arc a short name for a file: the constructor makes a fresh folder under /tmp holding a
 * symlink d to the file's absolute folder, and the destructor removes both. Any failure leaves
 * path_ as the given name and folder_ empty, so the destructor then does nothing.
 */
#include "frontends/lib/short_path.h"

#include <unistd.h>
#include <vector>

#include "frontends/lib/host_tree.h"

namespace toolkit {

ShortPath::ShortPath(const std::string& file) : path_(file) {
  std::string absolute = AbsolutePath(file);
  size_t slash = absolute.rfind('/');
  if (absolute.empty() || slash == std::string::npos) return;
  std::string dir = slash == 0 ? "/" : absolute.substr(0, slash);
  char pattern[] = "/tmp/vta-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return;
  folder_ = pattern;
  std::string link = folder_ + "/d";
  if (symlink(dir.c_str(), link.c_str()) != 0) {
    rmdir(folder_.c_str());
    folder_.clear();
    return;
  }
  // For /srv/a/X.ARC the last slash is at 6, so path_ becomes the new folder plus /d/X.ARC.
  path_ = link + absolute.substr(slash);
}

ShortPath::~ShortPath() {
  if (folder_.empty()) return;
  unlink((folder_ + "/d").c_str());
  rmdir(folder_.c_str());
}

}  // namespace toolkit
