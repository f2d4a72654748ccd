#include <optional>
#include <string>

#include "platform/caller_line.h"
#include "platform/environment_override.h"
#include "platform/serial_line.h"

namespace platform {

std::string CallerDevice(int port) {
  const std::optional<std::string> named = EnvironmentValue("VELTRANE_COM" + std::to_string(port));
  if (named && !named->empty()) return *named;
  return "/dev/ttyS" + std::to_string(port - 1);
}

// Every port is a serial device today. A carrier of another kind is chosen
// here, by the value the port's variable holds, before the device is opened.
CallerLineOpening OpenCallerLine(int port, LineFlow flow) {
  CallerLineOpening opening;
  opening.device = CallerDevice(port);
  opening.line = SerialLine::Open(opening.device, flow, opening.error);
  return opening;
}

}  // namespace platform
