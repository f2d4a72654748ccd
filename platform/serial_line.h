#pragma once
// A serial device as the caller's line: a modem line (/dev/ttyS1,
// /dev/ttyUSB0 ...) or a pseudo-terminal standing in for one.
//   - Opened without becoming the controlling terminal and without waiting
//     for a carrier; close-on-exec, so a child program never holds it.
//   - The speed, parity and character size the board left stay as they are;
//     HUPCL is cleared at once (and stays clear), so neither this process
//     nor the last close of the device hangs the caller up.
//   - Flow control as asked (RTS/CTS or XON/XOFF, with DTR raised); at the
//     close the line's settings go back to what was found, HUPCL still clear.
//   - Carrier: the DCD bit of the modem status. A device without modem
//     status (a pseudo-terminal) has a carrier while its other end is open;
//     once that end hangs up (a write fails with EIO, poll reports a hang-up)
//     the carrier is gone for good.
#include <termios.h>

#include <memory>
#include <string>

#include "platform/caller_line.h"

namespace platform {

class SerialLine : public CallerLine {
 public:
  // The open line, or nothing with the reason in `error` (an errno; ENOTTY
  // for a device that is no terminal).
  static std::unique_ptr<SerialLine> Open(const std::string& device, LineFlow flow, int& error);

  ~SerialLine() override;
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  LineWrite Write(std::string_view bytes) override;
  void WaitWritable(int milliseconds) override;
  size_t Unsent() override;
  bool Carrier() override;
  bool HangsUpOnClose() override;
  void Close() override;

 private:
  SerialLine(int fd, const termios& found) : fd_(fd), found_(found) {}

  int fd_ = -1;
  termios found_{};   // the settings at open, to be put back at the close
  bool hungUp_ = false;
};

}  // namespace platform
