#pragma once
// Saving the in-memory configuration into the running executable.
#include <array>
#include <cstddef>
#include <cstdint>

namespace config {

constexpr size_t ConfigMarkerSize = 12;

// The marker that leads the block: length byte 11 and the record's id text.
// Built at run time, so the program holds the marker only in the block.
std::array<uint8_t, ConfigMarkerSize> ConfigMarker();

// Writes all 2646 bytes of `Config` over the last marker in the executable.
// Failures are told on the console and change nothing in memory:
// "Unable to locate configuration date!" or "OpClone Error: <code>".
void StoreConfig();

}  // namespace config
