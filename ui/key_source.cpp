#include "ui/key_source.h"

#include "platform/screen.h"

namespace ui {

namespace {
KeySource*& Current() {
  static LiveKeys live;
  static KeySource* current = &live;
  return current;
}
}  // namespace

KeyCode LiveKeys::Next() { return platform::ReadKey(); }

ScriptedKeys& ScriptedKeys::Type(std::string_view text) {
  for (char c : text) keys_.push_back(static_cast<uint8_t>(c));
  return *this;
}

KeyCode ScriptedKeys::Next() {
  if (keys_.empty()) {
    ++pastEnd_;
    return platform::Key::Esc;
  }
  KeyCode key = keys_.front();
  keys_.pop_front();
  return key;
}

KeySource& Keys() { return *Current(); }

KeyCode ReadKey() {
  platform::Console().Present();
  return Keys().Next();
}

ScopedKeySource::ScopedKeySource(KeySource& source) : previous_(Current()) { Current() = &source; }
ScopedKeySource::~ScopedKeySource() { Current() = previous_; }

}  // namespace ui
