#pragma once
// A request for help: which kind of component asks, and its help number.
// The program's help procedure (one for every screen) decides which topic
// that is.
#include <functional>

namespace ui {

enum class HelpAsker {
  Field,       // an entry form's field: the number is the field's help number
  Editor,      // the text editor
  FileDialog,  // the file-open dialog
};

using HelpProc = std::function<void(HelpAsker asker, int number)>;

}  // namespace ui
