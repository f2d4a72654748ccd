#include "config/config_block.h"

namespace config {

constinit ConfigBlock StoredConfigBlock = FreshConfigBlock();

ConfigRecord StoredConfig() { return DecodeConfig(StoredConfigBlock); }

// Decoded before main runs; nothing reads it during static initialisation.
ConfigRecord Config = StoredConfig();

}  // namespace config
