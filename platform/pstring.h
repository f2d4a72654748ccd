#pragma once
// string[N]: a length byte and N character bytes (code page 437), the way
// every fixed text field of the program's files is stored. The bytes behind
// the text are kept as they are, so a field read and written back is
// byte-for-byte the same.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The first n characters of s: how every value is cut to its field.
inline std::string Cut(std::string_view s, size_t n) {
  return std::string(s.substr(0, std::min(s.size(), n)));
}

template <size_t N>
struct PString {
  static_assert(N >= 1 && N <= 255);
  static constexpr size_t Size = N + 1;  // bytes in a stored record
  std::array<uint8_t, N + 1> bytes{};

  constexpr PString() = default;
  constexpr PString(std::string_view text) { Assign(text); }  // NOLINT: fields take texts

  // The text, its length byte clamped to the field.
  std::string Text() const {
    size_t len = std::min<size_t>(bytes[0], N);
    return std::string(reinterpret_cast<const char*>(bytes.data() + 1), len);
  }
  constexpr size_t Length() const { return std::min<size_t>(bytes[0], N); }
  constexpr bool Empty() const { return Length() == 0; }

  // Assigns text cut to N characters; bytes behind the new text stay.
  constexpr void Assign(std::string_view text) {
    size_t len = std::min(text.size(), N);
    bytes[0] = static_cast<uint8_t>(len);
    std::copy_n(text.begin(), len, bytes.begin() + 1);
  }
  constexpr PString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }

  constexpr void Load(std::span<const uint8_t> b, size_t off) { std::copy_n(b.begin() + off, N + 1, bytes.begin()); }
  constexpr void Store(std::span<uint8_t> b, size_t off) const { std::copy_n(bytes.begin(), N + 1, b.begin() + off); }

  bool operator==(std::string_view text) const { return Text() == text; }
};

}  // namespace platform
