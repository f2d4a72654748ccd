/*
 * Turns numbers and strings into key bytes whose unsigned byte order is the wanted order, and
 * packed keys back into text. WordKey and LongKey write the most significant byte first; PackKey
 * gives each character a 4-, 5- or 6-bit code chosen by the variant, 0 for a character outside the
 * variant's set, and UnpackKey turns the codes back through Character, which makes 0 a space.
 */
#include "isam/key_encoding.h"

namespace isam {

namespace {

// Each width holds the variant's highest code: Digits 15, Letters 26, Printable 63, Alphanumeric
// 62.
int Bits(PackVariant variant) {
  switch (variant) {
    case PackVariant::Digits:
      return 4;
    case PackVariant::Letters:
      return 5;
    default:
      return 6;
  }
}

// Codes start at 1, so 0, also the value of unused bits, sorts before every character; for Digits
// '(' gives 1, '.' gives 5, '0' gives 6 and '9' gives 15.
unsigned Code(PackVariant variant, unsigned char c) {
  switch (variant) {
    case PackVariant::Digits: {
      static constexpr std::string_view signs = "()+-.";
      if (size_t at = signs.find(static_cast<char>(c)); at != std::string_view::npos) {
        return static_cast<unsigned>(at) + 1;
      }
      return c >= '0' && c <= '9' ? c - '0' + 6u : 0u;
    }
    case PackVariant::Letters:
      if (c >= 'A' && c <= 'Z') return c - 'A' + 1u;
      return c >= 'a' && c <= 'z' ? c - 'a' + 1u : 0u;
    case PackVariant::Printable:
      if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
      return c >= 33 && c <= 95 ? c - 32u : 0u;
    case PackVariant::Alphanumeric:
      if (c >= '0' && c <= '9') return c - '0' + 1u;
      if (c >= 'A' && c <= 'Z') return c - 'A' + 11u;
      return c >= 'a' && c <= 'z' ? c - 'a' + 37u : 0u;
  }
  return 0;
}

// Letters and Printable come back in upper case, and code 0 or an Alphanumeric 63 comes back as a
// space.
char Character(PackVariant variant, unsigned code) {
  if (code == 0) return ' ';
  switch (variant) {
    case PackVariant::Digits:
      return code <= 5 ? "()+-."[code - 1] : static_cast<char>('0' + code - 6);
    case PackVariant::Letters:
      return static_cast<char>(code + 64);
    case PackVariant::Printable:
      return static_cast<char>(code + 32);
    case PackVariant::Alphanumeric:
      if (code <= 10) return static_cast<char>('0' + code - 1);
      if (code <= 36) return static_cast<char>('A' + code - 11);
      return code <= 62 ? static_cast<char>('a' + code - 37) : ' ';
  }
  return ' ';
}

}  // namespace

std::string WordKey(uint16_t w) { return {static_cast<char>(w >> 8), static_cast<char>(w & 0xFF)}; }

std::string LongKey(int32_t v) {
  // Flipping the top bit puts negatives first: -1 becomes 0x7FFFFFFF and 0 becomes 0x80000000.
  uint32_t u = static_cast<uint32_t>(v) ^ 0x80000000u;
  return {static_cast<char>(u >> 24), static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 8) & 0xFF),
          static_cast<char>(u & 0xFF)};
}

std::string PackKey(PackVariant variant, std::string_view s, size_t n) {
  const int bits = Bits(variant);
  std::string out(n, '\0');
  size_t bitPos = 0;
  for (unsigned char c : s) {
    if (bitPos >= n * 8) break;  // a code only partly room for gives its leading bits
    unsigned code = Code(variant, c);
    // Letters 'C' has code 3, written as 00011 at bits 0..4, so the first byte becomes 0x18.
    for (int b = bits - 1; b >= 0 && bitPos < n * 8; --b, ++bitPos) {
      if ((code >> b) & 1u) out[bitPos / 8] = static_cast<char>(out[bitPos / 8] | (0x80 >> (bitPos % 8)));
    }
  }
  return out;
}

std::string UnpackKey(PackVariant variant, std::string_view p) {
  const size_t bits = static_cast<size_t>(Bits(variant));
  std::string out;
  // Only whole codes are read: 3 bytes of Letters give 4 codes (20 bits), and the last 4 bits are
  // ignored.
  for (size_t bitPos = 0; bitPos + bits <= p.size() * 8; bitPos += bits) {
    unsigned code = 0;
    for (size_t b = 0; b < bits; ++b) {
      size_t at = bitPos + b;
      code = (code << 1) | ((static_cast<unsigned char>(p[at / 8]) >> (7 - at % 8)) & 1u);
    }
    out += Character(variant, code);
  }
  return out;
}

std::string InvertKey(std::string_view s, size_t n) {
  std::string out(n, static_cast<char>(0xFF));
  // "AB" with n 4 gives BE BD FF FF; a longer s is cut to n bytes.
  for (size_t i = 0; i < s.size() && i < n; ++i) out[i] = static_cast<char>(~static_cast<unsigned char>(s[i]));
  return out;
}

}  // namespace isam
