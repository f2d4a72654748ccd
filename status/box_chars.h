#pragma once
// Code page 437 line-drawing bytes of the status window, on the console and
// as sent to the caller.
#include <string>

namespace status {

constexpr char BoxTopLeft = '\xDA';
constexpr char BoxTopRight = '\xBF';
constexpr char BoxBottomLeft = '\xC0';
constexpr char BoxBottomRight = '\xD9';
constexpr char BoxHorizontal = '\xC4';
constexpr char BoxVertical = '\xB3';
constexpr char BoxTeeDown = '\xC2';
constexpr char BoxTeeUp = '\xC1';
constexpr char BoxTeeLeft = '\xB4';   // the inset's left end: -|
constexpr char BoxTeeRight = '\xC3';  // the inset's right end: |-
constexpr char CheckMark = '\xFB';

inline std::string Horizontal(int count) { return count > 0 ? std::string(count, BoxHorizontal) : std::string(); }

}  // namespace status
