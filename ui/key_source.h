#pragma once
// Where the screens get their keys. The program reads the live keyboard;
// tests put a scripted source in its place and drive any screen without a
// terminal. Every wait for a live key shows the screen first (Present), so a
// screen never waits behind a picture the operator cannot see; a terminal
// smaller than the screen gets a message in its place until it is enlarged
// (Esc there is passed on, so the operator can still leave), and a change of
// size draws the screen again.
#include <deque>
#include <initializer_list>
#include <string_view>

#include "platform/keyboard.h"

namespace ui {

using platform::KeyCode;

class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual KeyCode Next() = 0;
};

// The live keyboard (platform::ReadKey), minding the terminal's size.
class LiveKeys : public KeySource {
 public:
  KeyCode Next() override;
};

// Keys given in advance. Once they are used up every further key is Esc, so
// a screen that asks for more than the script holds is left, never hangs.
class ScriptedKeys : public KeySource {
 public:
  ScriptedKeys() = default;
  ScriptedKeys(std::initializer_list<KeyCode> keys) : keys_(keys) {}
  ScriptedKeys& Add(KeyCode key) { keys_.push_back(key); return *this; }
  ScriptedKeys& Type(std::string_view text);  // one key per character
  KeyCode Next() override;
  size_t Left() const { return keys_.size(); }
  int ReadsPastEnd() const { return pastEnd_; }

 private:
  std::deque<KeyCode> keys_;
  int pastEnd_ = 0;
};

// The source every screen reads; the live keyboard unless replaced.
KeySource& Keys();

// Shows the screen, then waits for the next key of the current source.
KeyCode ReadKey();

// Puts a source in place for its lifetime.
class ScopedKeySource {
 public:
  explicit ScopedKeySource(KeySource& source);
  ~ScopedKeySource();
  ScopedKeySource(const ScopedKeySource&) = delete;
  ScopedKeySource& operator=(const ScopedKeySource&) = delete;

 private:
  KeySource* previous_;
};

}  // namespace ui
