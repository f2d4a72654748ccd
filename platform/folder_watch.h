#pragma once
// Watching host folders for files that arrive: a name renamed into a folder
// or a file closed after writing. One descriptor for every folder, to wait
// on beside others.
#include <string>
#include <vector>

namespace platform {

struct ArrivedFile {
  std::string folder;  // the host folder as given to Add
  std::string name;    // the host name in it
};

class FolderWatch {
 public:
  FolderWatch();
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // False when the system refused (no such folder, no watches left).
  bool Add(const std::string& hostFolder);
  // The descriptor to poll for input; -1 when none could be had.
  int Descriptor() const { return fd_; }
  // The files that arrived since the last call; nothing when none did.
  // An overflow of the system's queue is told by `overflowed`: the
  // folders must then be looked through again.
  std::vector<ArrivedFile> Take(bool& overflowed);

 private:
  int fd_ = -1;
  std::vector<std::pair<int, std::string>> folders_;
};

}  // namespace platform
