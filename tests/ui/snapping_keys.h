#pragma once
// A key source for screen tests that also photographs the console.
#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "ui/key_source.h"

namespace ui_test {

using platform::KeyCode;

// Keys handed out one by one; when they run out, Esc and N alternate so an
// editor left waiting ends without saving (and the test fails).
struct SnappingKeys : ui::KeySource {
  std::deque<KeyCode> keys;
  // Screen rows captured just before the key at that index is handed out.
  std::map<size_t, std::vector<std::string>> snaps;
  std::vector<size_t> snapAt;
  size_t given = 0;
  bool ranOut = false;
  std::function<void(size_t)> beforeKey;  // runs before the key at that index is handed out

  KeyCode Next() override {
    if (beforeKey) beforeKey(given);
    if (std::find(snapAt.begin(), snapAt.end(), given) != snapAt.end()) {
      std::vector<std::string> rows;
      for (int r = 1; r <= platform::ScreenRows; ++r) rows.emplace_back(platform::Console().RowText(r));
      snaps[given] = rows;
    }
    ++given;
    if (keys.empty()) {
      ranOut = true;
      return given % 2 ? platform::Key::Esc : KeyCode('N');
    }
    KeyCode k = keys.front();
    keys.pop_front();
    return k;
  }
};

}  // namespace ui_test
