#pragma once
// Key encodings whose byte order (see key_order.h) is the wanted order of
// numbers and names. Every result is the key's bytes (its length is the
// key's length byte).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace isam {

// High byte first: unsigned order.
std::string WordKey(uint16_t w);
// Top bit inverted, most significant byte first: negatives before positives.
std::string LongKey(int32_t v);

enum class PackVariant {
  Digits,        // 4 bits: ( ) + - . 0..9
  Letters,       // 5 bits: A..Z, either case
  Printable,     // 6 bits: ! .. _, lower case as upper case
  Alphanumeric,  // 6 bits: 0..9 A..Z a..z
};

// Characters of s as codes packed most significant bit first into exactly n
// bytes; characters that do not fit are dropped, unused bits are 0.
std::string PackKey(PackVariant variant, std::string_view s, size_t n);
// One character per whole code in p.
std::string UnpackKey(PackVariant variant, std::string_view p);
// The complement of each byte of s, then 0xFF up to n bytes: reverse order.
std::string InvertKey(std::string_view s, size_t n);

}  // namespace isam
