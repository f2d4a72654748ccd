#include "platform/relay_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/environment_override.h"

namespace platform {

namespace {

class RelayLine final : public CallerLine {
 public:
  RelayLine(int fd, std::string noCarrier) : fd_(fd), noCarrier_(std::move(noCarrier)) {}
  ~RelayLine() override { Close(); }

  // Every write lands at the end of the file in one piece; the starter
  // sends it on at the pace of the port.
  LineWrite Write(std::string_view bytes) override {
    LineWrite result;
    if (fd_ < 0 || !Carrier()) return result;
    ssize_t n;
    do {
      n = ::write(fd_, bytes.data(), bytes.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0)
      result.error = errno;
    else
      result.taken = static_cast<size_t>(n);
    return result;
  }
  // A file always takes bytes: nothing to wait for.
  void WaitWritable(int) override {}
  // The starter's progress is not told back.
  size_t Unsent() override { return 0; }
  bool Carrier() override { return ::access(noCarrier_.c_str(), F_OK) != 0; }
  bool HangsUpOnClose() override { return false; }
  void Close() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  std::string noCarrier_;
};

}  // namespace

std::unique_ptr<CallerLine> OpenRelayLine(int& error) {
  const std::string file = EnvironmentValue(RelayFileVariable).value_or("");
  const std::string noCarrier = EnvironmentValue(RelayNoCarrierVariable).value_or("");
  if (file.empty() || noCarrier.empty()) {
    error = ENOENT;
    return nullptr;
  }
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  error = 0;
  return std::make_unique<RelayLine>(fd, noCarrier);
}

}  // namespace platform
