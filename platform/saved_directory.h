#pragma once
// Keeps the current directory while something changes it for a moment (the
// setup's path check makes a folder current to see that it is one): the
// directory current at construction is current again at destruction, even
// when its DOS name or the drive map would not lead back to it.
namespace platform {

class SavedCurrentDirectory {
 public:
  SavedCurrentDirectory();
  ~SavedCurrentDirectory();
  SavedCurrentDirectory(const SavedCurrentDirectory&) = delete;
  SavedCurrentDirectory& operator=(const SavedCurrentDirectory&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace platform
