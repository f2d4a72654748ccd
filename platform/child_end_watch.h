#pragma once
// Learning of a child's end without sleeping: a descriptor that becomes
// readable when the child ends, to wait on in the same poll as its output.
// The kernel's process descriptor (pidfd) where it has one; on a kernel
// without it, a pipe that a SIGCHLD handler writes to while the watch lives.
#include <sys/types.h>

namespace platform {

class ChildEndWatch {
 public:
  // Starts watching a child of this process.
  explicit ChildEndWatch(pid_t pid);
  ~ChildEndWatch();
  ChildEndWatch(const ChildEndWatch&) = delete;
  ChildEndWatch& operator=(const ChildEndWatch&) = delete;

  // The descriptor to poll for input; -1 when none could be had (no free
  // descriptors), and the caller must look again on its own.
  int Descriptor() const { return fd_; }
  // After the descriptor reported input: takes the wake-ups off it.
  void Acknowledge();
  // True once the child has ended. It stays a zombie, so its process group
  // cannot be reused before it is reaped.
  bool Ended() const;

 private:
  pid_t pid_;
  int fd_ = -1;
  bool signalPipe_ = false;
};

}  // namespace platform
