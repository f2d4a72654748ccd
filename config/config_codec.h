#pragma once
// The configuration record to and from its 2646-byte block, field by field at
// the offsets of config_layout.h. A string keeps the bytes behind its text,
// so a block decoded and encoded again is the same byte for byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "config/config_layout.h"
#include "config/config_record.h"
#include "platform/bytes.h"

namespace config {

using ConfigBlock = std::array<uint8_t, ConfigBlockSize>;
using BlockView = std::span<const uint8_t, ConfigBlockSize>;
using BlockSpan = std::span<uint8_t, ConfigBlockSize>;

constexpr size_t CommandEntrySize = 54;

namespace detail {

template <class T>
struct IsPString : std::false_type {};
template <size_t N>
struct IsPString<platform::PString<N>> : std::true_type {};

// Bytes a field takes in the block.
template <class T>
constexpr size_t StoredSize() {
  if constexpr (IsPString<T>::value) return T::Size;
  else if constexpr (std::is_same_v<T, CommandEntry>) return CommandEntrySize;
  else return sizeof(T);  // byte, boolean, char, word, longint
}

template <size_t N>
constexpr void LoadField(BlockView b, size_t off, platform::PString<N>& f) { f.Load(b, off); }
constexpr void LoadField(BlockView b, size_t off, CommandEntry& f) {
  f.Program.Load(b, off);
  f.Switches.Load(b, off + decltype(f.Program)::Size);
}
constexpr void LoadField(BlockView b, size_t off, bool& f) { f = platform::GetU8(b, off) != 0; }
constexpr void LoadField(BlockView b, size_t off, char& f) { f = static_cast<char>(platform::GetU8(b, off)); }
constexpr void LoadField(BlockView b, size_t off, uint8_t& f) { f = platform::GetU8(b, off); }
constexpr void LoadField(BlockView b, size_t off, uint16_t& f) { f = platform::GetU16(b, off); }
constexpr void LoadField(BlockView b, size_t off, int32_t& f) { f = platform::GetI32(b, off); }
// A choice is stored as the byte of its code.
template <class Choice>
  requires std::is_enum_v<Choice>
constexpr void LoadField(BlockView b, size_t off, Choice& f) {
  static_assert(sizeof(Choice) == 1);
  f = static_cast<Choice>(platform::GetU8(b, off));
}

template <size_t N>
constexpr void StoreField(BlockSpan b, size_t off, const platform::PString<N>& f) { f.Store(b, off); }
constexpr void StoreField(BlockSpan b, size_t off, const CommandEntry& f) {
  f.Program.Store(b, off);
  f.Switches.Store(b, off + decltype(f.Program)::Size);
}
constexpr void StoreField(BlockSpan b, size_t off, bool f) { platform::PutU8(b, off, f ? 1 : 0); }
constexpr void StoreField(BlockSpan b, size_t off, char f) { platform::PutU8(b, off, static_cast<uint8_t>(f)); }
constexpr void StoreField(BlockSpan b, size_t off, uint8_t f) { platform::PutU8(b, off, f); }
constexpr void StoreField(BlockSpan b, size_t off, uint16_t f) { platform::PutU16(b, off, f); }
constexpr void StoreField(BlockSpan b, size_t off, int32_t f) { platform::PutI32(b, off, f); }
template <class Choice>
  requires std::is_enum_v<Choice>
constexpr void StoreField(BlockSpan b, size_t off, Choice f) {
  platform::PutU8(b, off, static_cast<uint8_t>(f));
}

// Every byte of the block belongs to exactly one field, in order.
constexpr bool LayoutIsContiguous() {
  ConfigRecord r{};
  size_t next = 0;
  bool ok = true;
  ForEachField(r, [&](std::string_view, size_t off, auto& f) {
    ok = ok && off == next;
    next = off + StoredSize<std::remove_cvref_t<decltype(f)>>();
  });
  return ok && next == ConfigBlockSize;
}
static_assert(LayoutIsContiguous());

}  // namespace detail

constexpr ConfigRecord DecodeConfig(BlockView block) {
  ConfigRecord r{};
  ForEachField(r, [&](std::string_view, size_t off, auto& f) { detail::LoadField(block, off, f); });
  return r;
}

constexpr void EncodeConfig(const ConfigRecord& r, BlockSpan block) {
  ForEachField(r, [&](std::string_view, size_t off, const auto& f) { detail::StoreField(block, off, f); });
}

constexpr ConfigBlock EncodeConfig(const ConfigRecord& r) {
  ConfigBlock block{};
  EncodeConfig(r, block);
  return block;
}

}  // namespace config
