#pragma once
// A pseudo-terminal standing in for the caller's modem line. The master is
// the caller's end; the slave is the board's serial device, which the board
// keeps open while the upload runs (so does this object, through `board`).
// The board left the line raw at 2400 baud, 7 data bits with even parity,
// and HUPCL set.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace test_support {

class ModemPty {
 public:
  ModemPty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    char name[128] = "";
    if (::ptsname_r(master_, name, sizeof name) != 0) return;
    device_ = name;
    board_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios modes{};
    ::tcgetattr(board_, &modes);
    ::cfmakeraw(&modes);
    ::cfsetispeed(&modes, B2400);
    ::cfsetospeed(&modes, B2400);
    modes.c_cflag = (modes.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS7 | PARENB | HUPCL;
    ::tcsetattr(board_, TCSANOW, &modes);
  }
  ~ModemPty() {
    if (board_ >= 0) ::close(board_);
    HangUp();
  }
  ModemPty(const ModemPty&) = delete;
  ModemPty& operator=(const ModemPty&) = delete;

  bool Ready() const { return master_ >= 0 && board_ >= 0; }
  const std::string& Device() const { return device_; }

  // What reached the caller since the last call, without waiting.
  std::string Receive() {
    std::string got;
    while (master_ >= 0) {
      pollfd look{master_, POLLIN, 0};
      if (::poll(&look, 1, 0) <= 0 || (look.revents & POLLIN) == 0) break;
      char buffer[4096];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }

  // The caller hangs up.
  void HangUp() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  // The board writes filler until the line takes no more: from then on a
  // caller who reads nothing has left no room. Returns the filler's length.
  size_t FillLine() {
    const int flags = ::fcntl(board_, F_GETFL);
    ::fcntl(board_, F_SETFL, flags | O_NONBLOCK);
    const std::string filler(512, '.');
    size_t total = 0;
    // The kernel moves what was written on to the caller's side a moment
    // later, which makes room again: fill until no room comes for a while.
    for (;;) {
      const ssize_t n = ::write(board_, filler.data(), filler.size());
      if (n > 0) {
        total += static_cast<size_t>(n);
        continue;
      }
      pollfd room{board_, POLLOUT, 0};
      if (::poll(&room, 1, 500) <= 0) break;
    }
    ::fcntl(board_, F_SETFL, flags);
    return total;
  }

  // The line's settings as the board sees them.
  termios Settings() const {
    termios modes{};
    ::tcgetattr(board_, &modes);
    return modes;
  }

 private:
  int master_ = -1;
  int board_ = -1;
  std::string device_;
};

// The settings agree in everything but the flags named in `ignoredControl`.
inline bool SameSettings(const termios& a, const termios& b, tcflag_t ignoredControl = 0) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         (a.c_cflag & ~ignoredControl) == (b.c_cflag & ~ignoredControl) && a.c_lflag == b.c_lflag &&
         ::cfgetispeed(&a) == ::cfgetispeed(&b) && ::cfgetospeed(&a) == ::cfgetospeed(&b) &&
         std::string(reinterpret_cast<const char*>(a.c_cc), NCCS) ==
             std::string(reinterpret_cast<const char*>(b.c_cc), NCCS);
}

}  // namespace test_support
