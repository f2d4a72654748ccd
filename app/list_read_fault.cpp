#include "app/list_read_fault.h"

#include <string>

#include "platform/exit_path.h"

namespace app {

namespace {
constexpr int DiskReadError = 100;
}

// Not inlined, so the return address is the call site in the step whose
// list read failed: that is the location the log and the fault window show.
__attribute__((noinline)) void ListReadFault(std::string_view listName, uint16_t dosError) {
  const std::string detail = "Reading " + std::string(listName) + ": DOS error " + std::to_string(dosError);
  platform::FatalHalt(DiskReadError, detail.c_str(), __builtin_return_address(0));
}

}  // namespace app
