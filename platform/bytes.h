#pragma once
// Little-endian field access for the program's byte layouts (configuration
// block, database records and pages, board files). Layouts are always read
// and written through these, at explicit offsets, never by casting structs.
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

constexpr uint8_t GetU8(std::span<const uint8_t> b, size_t off) { return b[off]; }

constexpr uint16_t GetU16(std::span<const uint8_t> b, size_t off) {
  return static_cast<uint16_t>(b[off] | (b[off + 1] << 8));
}

constexpr uint32_t GetU32(std::span<const uint8_t> b, size_t off) {
  return static_cast<uint32_t>(b[off]) | (static_cast<uint32_t>(b[off + 1]) << 8) |
         (static_cast<uint32_t>(b[off + 2]) << 16) | (static_cast<uint32_t>(b[off + 3]) << 24);
}

constexpr int32_t GetI32(std::span<const uint8_t> b, size_t off) {
  return static_cast<int32_t>(GetU32(b, off));
}

constexpr void PutU8(std::span<uint8_t> b, size_t off, uint8_t v) { b[off] = v; }

constexpr void PutU16(std::span<uint8_t> b, size_t off, uint16_t v) {
  b[off] = static_cast<uint8_t>(v);
  b[off + 1] = static_cast<uint8_t>(v >> 8);
}

constexpr void PutU32(std::span<uint8_t> b, size_t off, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[off + i] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr void PutI32(std::span<uint8_t> b, size_t off, int32_t v) {
  PutU32(b, off, static_cast<uint32_t>(v));
}

}  // namespace platform
