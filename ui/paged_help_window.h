#pragma once
// The help window: one topic at a time, a page (the window's height) at a
// time. PgDn/PgUp (and the arrows, Home, End) page through a long topic,
// whose frame then shows the paging mark; F1 opens the topic index (a list
// of the topics by title; Enter shows the chosen one); Esc closes the
// window, which erases it.
#include <string>

#include "ui/help_file.h"
#include "ui/window.h"

namespace ui {

struct HelpWindowTexts {
  std::string indexTitle = " Topics ";
  std::string moreMark = " PgUp/PgDn for more ";  // bottom edge of a topic of several pages
  std::string indexMoreMark = " Up/Down for more ";  // bottom edge of an index longer than the window
};

class PagedHelpWindow {
 public:
  PagedHelpWindow(Rect interior, const HelpFile& file, HelpWindowTexts texts = {});
  // Shows a topic until the operator closes the window; false when the
  // file has no such topic (nothing is shown).
  bool Show(int topic);

 private:
  void DrawPage(const HelpTopic& topic, int page, Window& window) const;
  int PickFromIndex(Window& window) const;  // topic number, or 0

  Rect interior_;
  const HelpFile& file_;
  HelpWindowTexts texts_;
};

// The lines of a topic split into pages of `rows` lines (a form feed line
// ends a page early).
std::vector<std::vector<std::string>> HelpPages(const HelpTopic& topic, int rows);

}  // namespace ui
