#pragma once
// Drives the setup screen with scripted keys and looks at the console's
// cells between them: a script is keys and checks in order; a check runs
// when the screen asks for the key after it.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <variant>

#include "config/config_block.h"
#include "config/config_record.h"
#include "platform/screen.h"
#include "ui/key_source.h"

namespace screens_test {

namespace Key = platform::Key;

class SessionKeys : public ui::KeySource {
 public:
  SessionKeys& Add(platform::KeyCode key) {
    steps_.emplace_back(key);
    return *this;
  }
  SessionKeys& Repeat(platform::KeyCode key, int times) {
    for (int i = 0; i < times; ++i) Add(key);
    return *this;
  }
  SessionKeys& Type(std::string_view text) {
    for (char c : text) Add(static_cast<uint8_t>(c));
    return *this;
  }
  SessionKeys& Then(std::function<void()> check) {
    steps_.emplace_back(std::move(check));
    return *this;
  }
  platform::KeyCode Next() override {
    while (!steps_.empty() && std::holds_alternative<std::function<void()>>(steps_.front())) {
      auto check = std::get<std::function<void()>>(std::move(steps_.front()));
      steps_.pop_front();
      check();
    }
    if (steps_.empty()) {
      ++pastEnd_;
      return Key::Esc;
    }
    const auto key = std::get<platform::KeyCode>(steps_.front());
    steps_.pop_front();
    return key;
  }
  bool Done() const { return steps_.empty(); }
  int ReadsPastEnd() const { return pastEnd_; }

 private:
  std::deque<std::variant<platform::KeyCode, std::function<void()>>> steps_;
  int pastEnd_ = 0;
};

inline std::string ScreenText(int row, int col, size_t len) {
  return std::string(platform::Console().RowText(row).substr(static_cast<size_t>(col - 1), len));
}

// Screen row and column of a form position on page `page` (1..11): the
// window's interior starts at screen row 3, column 2.
inline int ScreenRow(int formRow) { return 3 + (formRow - 1) % 18; }
inline int ScreenCol(int formCol) { return formCol + 1; }

}  // namespace screens_test
