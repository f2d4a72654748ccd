#pragma once
// A text cut or padded with blanks to exactly the width of its place.
#include <algorithm>
#include <string>
#include <string_view>

namespace ui {

inline std::string Fitted(std::string_view text, size_t width) {
  std::string fitted(text.substr(0, std::min(text.size(), width)));
  fitted.resize(width, ' ');
  return fitted;
}

}  // namespace ui
