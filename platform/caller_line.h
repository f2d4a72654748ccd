#pragma once
// The line to the caller who is still online after an upload, as the link
// above sees it: a carrier of bytes that never blocks the program. Which
// carrier a port gets is decided in one place, OpenCallerLine: a serial
// device (a modem line, or a pseudo-terminal standing in for one), or the
// relay through the board's own line (relay_line.h), chosen there by the
// value of the port's variable.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

enum class LineFlow { None, Hardware, Software };

// What one Write did: how many bytes the line took (0 when it has no room
// now), and the errno of a failure (0: none).
struct LineWrite {
  size_t taken = 0;
  int error = 0;
};

class CallerLine {
 public:
  virtual ~CallerLine() = default;

  // Hands bytes to the line without waiting. A line that lost its caller
  // takes nothing and says so through Carrier().
  virtual LineWrite Write(std::string_view bytes) = 0;

  // Waits at most `milliseconds` for the line to take bytes again; returns
  // early when it can, or when the caller is gone.
  virtual void WaitWritable(int milliseconds) = 0;

  // Bytes the line has taken but not sent out yet (0 when it cannot tell).
  virtual size_t Unsent() = 0;

  // True while the caller is still there.
  virtual bool Carrier() = 0;

  // True when closing the line would hang the caller up.
  virtual bool HangsUpOnClose() = 0;

  // Hands the line back as it was found, never hanging the caller up;
  // bytes it has taken still go out. Nothing of the line is used after.
  virtual void Close() = 0;
};

// The device of serial port n (1 = COM1): the value of VELTRANE_COMn when
// it is set and not empty ("relay" for the relay), else /dev/ttyS(n-1).
std::string CallerDevice(int port);

// An open line, or the reason (an errno) it could not be opened.
struct CallerLineOpening {
  std::unique_ptr<CallerLine> line;
  std::string device;  // what the port named
  int error = 0;
};

// Opens the line of serial port n for the caller with the given flow control.
CallerLineOpening OpenCallerLine(int port, LineFlow flow);

}  // namespace platform
