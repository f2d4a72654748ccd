#include "app/list_read_fault.h"

#include <cstdio>
#include <string>

#include "platform/exit_path.h"

namespace app {

namespace {
constexpr int DiskReadError = 100;
}

void ListReadFault(std::string_view listName, uint16_t dosError) {
  platform::FatalError& error = platform::ExitInfo().error;
  error = platform::FatalError{};
  error.fatal = true;
  error.errorCode = DiskReadError;
  std::string detail = "Reading " + std::string(listName) + ": DOS error " + std::to_string(dosError);
  std::snprintf(error.detail, sizeof error.detail, "%s", detail.c_str());
  platform::Halt(DiskReadError);
}

}  // namespace app
