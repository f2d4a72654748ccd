#include "platform/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::unique_ptr<SerialLine> SerialLine::Open(const std::string& device, LineFlow flow, int& error) {
  error = 0;
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  termios found{};
  if (::tcgetattr(fd, &found) != 0) {
    error = errno;
    ::close(fd);
    return nullptr;
  }
  // Clearing HUPCL first: from here on no close can hang the caller up.
  found.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  termios wanted = found;
  if (flow == LineFlow::Hardware) wanted.c_cflag |= CRTSCTS;
  if (flow == LineFlow::Software) wanted.c_iflag |= IXON | IXOFF;
  if (::tcsetattr(fd, TCSANOW, &wanted) != 0) {
    error = errno;
    ::close(fd);
    return nullptr;
  }
  if (flow != LineFlow::None) {
    // A pseudo-terminal has no modem lines and refuses this: nothing to raise.
    int dtr = TIOCM_DTR;
    ::ioctl(fd, TIOCMBIS, &dtr);
  }
  return std::unique_ptr<SerialLine>(new SerialLine(fd, found));
}

SerialLine::~SerialLine() { Close(); }

LineWrite SerialLine::Write(std::string_view bytes) {
  if (fd_ < 0 || hungUp_) return {0, EIO};
  const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
  if (written >= 0) return {static_cast<size_t>(written), 0};
  const int error = errno;
  if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR) return {0, 0};
  if (error == EIO) hungUp_ = true;  // the other end hung up
  return {0, error};
}

void SerialLine::WaitWritable(int milliseconds) {
  if (fd_ < 0 || hungUp_) return;
  pollfd wait{fd_, POLLOUT, 0};
  ::poll(&wait, 1, milliseconds);  // an interrupted wait is a shorter one
}

size_t SerialLine::Unsent() {
  int queued = 0;
  if (fd_ < 0 || hungUp_ || ::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued < 0) return 0;
  return static_cast<size_t>(queued);
}

bool SerialLine::Carrier() {
  if (fd_ < 0 || hungUp_) return false;
  int status = 0;
  if (::ioctl(fd_, TIOCMGET, &status) == 0) return (status & TIOCM_CD) != 0;
  if (errno == EIO) {  // the device hung the line up
    hungUp_ = true;
    return false;
  }
  // No modem status: the carrier is the other end being open.
  pollfd look{fd_, 0, 0};
  if (::poll(&look, 1, 0) > 0 && (look.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) hungUp_ = true;
  return !hungUp_;
}

bool SerialLine::HangsUpOnClose() {
  termios now{};
  return fd_ >= 0 && ::tcgetattr(fd_, &now) == 0 && (now.c_cflag & HUPCL) != 0;
}

void SerialLine::Close() {
  if (fd_ < 0) return;
  // Put back what was found, HUPCL clear; a hung-up line refuses, harmlessly.
  ::tcsetattr(fd_, TCSANOW, &found_);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace platform
