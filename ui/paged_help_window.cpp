/*
 * Shows topics from a HelpFile in a double-framed window, paging each topic by the window's
 * height. HelpPages cuts a topic's lines into pages. On every pass Show recounts the pages, clamps
 * the page, redraws the frame and the page, then acts on one key. F1 hands the same window to
 * PickFromIndex, whose choice replaces the topic. The window is opened once per Show and closed on
 * Esc or Enter.
 */
#include "ui/paged_help_window.h"

#include <algorithm>

#include "ui/colors.h"
#include "ui/key_source.h"

namespace ui {

namespace Key = platform::Key;

// Example: 3 rows and the lines a b c d \f e give the pages [a b c] [d] [e]. d starts a new page
// because the first is full, and the form feed closes [d]. A form feed on an empty page is
// ignored, so a leading or doubled one adds no blank page.
std::vector<std::vector<std::string>> HelpPages(const HelpTopic& topic, int rows) {
  std::vector<std::vector<std::string>> pages(1);
  for (const std::string& line : topic.lines) {
    if (line == "\f") {
      if (!pages.back().empty()) pages.emplace_back();
      continue;
    }
    if (static_cast<int>(pages.back().size()) >= rows) pages.emplace_back();
    pages.back().push_back(line);
  }
  // A trailing form feed leaves an empty last page, which is dropped here. An empty topic still
  // returns one empty page, so callers always get at least one page.
  if (pages.size() > 1 && pages.back().empty()) pages.pop_back();
  return pages;
}

PagedHelpWindow::PagedHelpWindow(Rect interior, const HelpFile& file, HelpWindowTexts texts)
    : interior_(interior), file_(file), texts_(std::move(texts)) {}

void PagedHelpWindow::DrawPage(const HelpTopic& topic, int page, Window& window) const {
  const auto pages = HelpPages(topic, window.Rows());
  window.SetTitle(" " + topic.title + " ");
  window.Clear();
  // Clamping turns a page index outside the topic into its first or last page.
  const auto& lines = pages[static_cast<size_t>(std::clamp(page, 0, static_cast<int>(pages.size()) - 1))];
  for (size_t i = 0; i < lines.size(); ++i) window.Write(static_cast<int>(i) + 1, 2, lines[i]);
  // The paging mark is centred in the frame's bottom edge. It is written straight to the console
  // because Window::Write only reaches the interior.
  if (pages.size() > 1) {
    const std::string& mark = texts_.moreMark;
    const Rect outer = window.Outer();
    const int col = outer.left + (outer.Width() - static_cast<int>(mark.size())) / 2;
    platform::Console().WriteText(outer.bottom, col, mark, window.Colors().title);
  }
  window.GotoXY(window.Rows(), window.Cols());
}

int PagedHelpWindow::PickFromIndex(Window& window) const {
  const auto& topics = file_.Topics();
  if (topics.empty()) return 0;
  window.SetTitle(texts_.indexTitle);
  window.DrawFrame();
  int chosen = 0, top = 0;
  const int rows = window.Rows();
  for (;;) {
    window.Clear();
    // Clamp first, then scroll so the chosen entry is visible. Example: with 10 rows, moving to
    // entry 12 sets top to 3, which shows entries 3-12.
    chosen = std::clamp(chosen, 0, static_cast<int>(topics.size()) - 1);
    if (chosen < top) top = chosen;
    if (chosen >= top + rows) top = chosen - rows + 1;
    for (int i = 0; i < rows && top + i < static_cast<int>(topics.size()); ++i) {
      const HelpTopic& t = topics[static_cast<size_t>(top + i)];
      std::string number = std::to_string(t.number);
      // Numbers are right-aligned to three characters: 7 becomes "  7". Longer numbers are left as
      // they are.
      number.insert(0, number.size() < 3 ? 3 - number.size() : 0, ' ');
      std::string line = number + "  " + t.title;
      // Padding to the interior width lets the highlight cover the whole row.
      line.resize(static_cast<size_t>(window.Cols()), ' ');
      window.Write(i + 1, 1, line, top + i == chosen ? Attr::ActiveField : window.Colors().interior);
    }
    if (static_cast<int>(topics.size()) > rows) {
      const Rect outer = window.Outer();
      const std::string& mark = texts_.indexMoreMark;
      const int col = outer.left + (outer.Width() - static_cast<int>(mark.size())) / 2;
      platform::Console().WriteText(outer.bottom, col, mark, window.Colors().title);
    }
    window.GotoXY(chosen - top + 1, 1);
    // Page keys move by the window's height. The clamp at the top of the loop absorbs moves past
    // either end.
    switch (ReadKey()) {
      case Key::Up: --chosen; break;
      case Key::Down: ++chosen; break;
      case Key::PgUp: chosen -= rows; break;
      case Key::PgDn: chosen += rows; break;
      case Key::Home: chosen = 0; break;
      case Key::End: chosen = static_cast<int>(topics.size()) - 1; break;
      // Returns the topic's number, not its position, so Show looks it up again with Find.
      case Key::Enter: return topics[static_cast<size_t>(chosen)].number;
      case Key::Esc: return 0;
      default: break;
    }
  }
}

bool PagedHelpWindow::Show(int number) {
  const HelpTopic* topic = file_.Find(number);
  if (!topic) return false;
  Window window(interior_, FrameStyle::Double, {}, WindowColors{Attr::Frame, Attr::Title, Attr::Text, Attr::Frame});
  window.Open();
  int page = 0;
  for (;;) {
    // The page count is recomputed on every pass because F1 may have switched topics.
    const int pages = static_cast<int>(HelpPages(*topic, window.Rows()).size());
    page = std::clamp(page, 0, pages - 1);
    window.DrawFrame();
    DrawPage(*topic, page, window);
    switch (ReadKey()) {
      case Key::PgDn:
      case Key::Down:
      case ' ': ++page; break;
      case Key::PgUp:
      case Key::Up: --page; break;
      case Key::Home: page = 0; break;
      case Key::End: page = pages - 1; break;
      case Key::F1:
        // A result of 0, or a number the file does not hold, keeps the current topic and page.
        if (const int picked = PickFromIndex(window); picked != 0)
          if (const HelpTopic* t = file_.Find(picked)) topic = t, page = 0;
        break;
      case Key::Esc:
      // Close puts back the cells the window covered. The destructor would do the same on any
      // other way out.
      case Key::Enter: window.Close(); return true;
      default: break;
    }
  }
}

}  // namespace ui
