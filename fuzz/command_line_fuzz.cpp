// The command line: the input split at NUL bytes into parameters, applied
// over a fresh configuration. File arguments name real files and folders on
// drive C: some of the time (C:\WC holds a few).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "config/config_block.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_folder.h"
#include "platform/dos_fs.h"
#include "state/node_state.h"
#include "state/run_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzz::Folder();
    fuzz::WriteHostFile("WC/VELTRANE.LST", "C:\\WC\\FILES\\A.ZIP\r\n");
    fuzz::WriteHostFile("WC/VELTRANE.DEL", "ADVERT.TXT\r\n");
    fuzz::WriteHostFile("WC/FILES/A.ZIP", "PK");
    (void)platform::ChangeDirectory("C:\\WC");
    return true;
  }();
  (void)ready;

  std::vector<std::string> parameters(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      parameters.emplace_back();
    } else {
      parameters.back().push_back(static_cast<char>(data[i]));
    }
  }

  config::Config = config::StoredConfig();
  state::SetRunMode(state::RunModeValue::Upload);
  state::ClearRunOption(state::AllBits);
  state::SetFileSpec({});
  state::SetFileListName({});
  state::SetNodeOverride(0);
  app::ParseCommandLine(parameters);

  // Names are held whole, never cut, and in upper case as DOS shows them.
  FUZZ_CHECK(std::none_of(state::FileSpec.begin(), state::FileSpec.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
  FUZZ_CHECK(config::Config.DefaultMethod <= config::MethodCount);
  return 0;
}
