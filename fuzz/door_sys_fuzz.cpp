// DOOR.SYS in the node's work directory: any text the board (or anything
// else) left there.
#include <cstdint>
#include <string>

#include "config/config_record.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_folder.h"
#include "state/node_state.h"
#include "state/run_state.h"
#include "status/caller_link.h"
#include "wildcat/door_sys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzz::Folder();
    // No serial line here: whatever the link sends goes nowhere.
    status::SetCallerTestSink([](std::string_view) {});
    return true;
  }();
  (void)ready;

  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::string& head : wildcat::DoorSysLineHeads(text, wildcat::DoorSysGraphicsLine))
    FUZZ_CHECK(head.size() <= 5);

  fuzz::WriteHostFile("WC/wcwork/node1/DOOR.SYS", data, size);
  config::Config.MakeWildPath = "C:\\WC\\MakeWild.Dat";
  state::SetNodeOverride(1);
  state::SetRunMode(state::RunModeValue::Interactive);
  status::CallerPort = 0;
  wildcat::ReadDoorSys();
  FUZZ_CHECK(state::RunMode == state::RunModeValue::Upload && status::CallerPort <= 9);
  status::CloseCallerLink();
  return 0;
}
