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

// A screen cell, 1-based.
struct ScreenPoint {
  int row = 0, col = 0;
};

class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual KeyCode Next() = 0;
  // Where the last Key::MouseClick was ({0, 0}: no click yet).
  virtual ScreenPoint LastClick() const { return {}; }
};

// The live keyboard (platform::ReadKey), minding the terminal's size.
// While it waits, a terminal with a mouse reports clicks.
class LiveKeys : public KeySource {
 public:
  KeyCode Next() override;
  ScreenPoint LastClick() const override;
};

// Keys given in advance. Once they are used up every further key is Esc, so
// a screen that asks for more than the script holds is left, never hangs.
class ScriptedKeys : public KeySource {
 public:
  ScriptedKeys() = default;
  ScriptedKeys(std::initializer_list<KeyCode> keys) : keys_(keys) {}
  ScriptedKeys& Add(KeyCode key) { keys_.push_back(key); return *this; }
  ScriptedKeys& Type(std::string_view text);  // one key per character
  ScriptedKeys& Click(int row, int col);      // a left-button click there
  KeyCode Next() override;
  ScreenPoint LastClick() const override { return lastClick_; }
  size_t Left() const { return keys_.size(); }
  int ReadsPastEnd() const { return pastEnd_; }

 private:
  std::deque<KeyCode> keys_;
  std::deque<ScreenPoint> clicks_;
  ScreenPoint lastClick_;
  int pastEnd_ = 0;
};

// The source every screen reads; the live keyboard unless replaced.
KeySource& Keys();

// Shows the screen, then waits for the next key of the current source.
KeyCode ReadKey();
// Where the last Key::MouseClick of the current source was.
ScreenPoint LastClick();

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
