/*
 * Echoes each console message to standard error too, so the sysop sees it on both outputs.
 */
#include "config/console_message.h"

#include <cstdio>

#include "platform/screen.h"

namespace config {

void ConsoleMessage(std::string_view line) {
  platform::Console().WriteLn(line);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace config
