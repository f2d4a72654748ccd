#include "config/config_store.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "config/config_codec.h"
#include "config/console_message.h"
#include "platform/exe_config.h"

namespace config {

std::array<uint8_t, ConfigMarkerSize> ConfigMarker() {
  // From pieces: one literal of the whole marker would be a second copy of
  // it in the executable, and the block must be the last one.
  std::string text = "Veltrane";
  text += ' ';
  text += "Id";
  std::array<uint8_t, ConfigMarkerSize> marker{};
  marker[0] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), marker.begin() + 1);
  return marker;
}

void StoreConfig() {
  ConfigBlock block = EncodeConfig(Config);
  auto marker = ConfigMarker();
  platform::BlockStoreResult r = platform::StoreBlockAtLastMarker(platform::OwnExecutableHostPath(), marker, block);
  switch (r.Outcome) {
    case platform::BlockStoreOutcome::Stored: break;
    case platform::BlockStoreOutcome::NotLocated: ConsoleMessage("Unable to locate configuration date!"); break;
    case platform::BlockStoreOutcome::WriteFailed:
      ConsoleMessage("OpClone Error: " + std::to_string(r.DosError + 10000));
      break;
  }
}

}  // namespace config
