#include <optional>
#include <string>

#include "platform/caller_line.h"
#include "platform/environment_override.h"
#include "platform/relay_line.h"
#include "platform/serial_line.h"

namespace platform {

std::string CallerDevice(int port) {
  const std::optional<std::string> named = EnvironmentValue("VELTRANE_COM" + std::to_string(port));
  if (named && !named->empty()) return *named;
  return "/dev/ttyS" + std::to_string(port - 1);
}

// A port is a serial device, or, when its variable says "relay", the relay
// through the board's own line (relay_line.h).
CallerLineOpening OpenCallerLine(int port, LineFlow flow) {
  CallerLineOpening opening;
  opening.device = CallerDevice(port);
  if (opening.device == RelayDevice)
    opening.line = OpenRelayLine(opening.error);
  else
    opening.line = SerialLine::Open(opening.device, flow, opening.error);
  return opening;
}

}  // namespace platform
