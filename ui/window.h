#pragma once
// A framed window on the console. Opening it saves the cells it covers
// (frame included), draws the frame with the title in its top edge and
// clears the interior; closing it puts the saved cells back. Interior
// coordinates are 1-based from the interior's top left cell.
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/colors.h"
#include "ui/rect.h"
#include "ui/saved_cells.h"

namespace ui {

enum class FrameStyle {
  None,        // no frame: the window is its interior
  Single,      // single lines all round
  Double,      // double lines all round
  DoubleTop,   // double horizontal, single vertical lines
};

struct WindowColors {
  uint8_t frame = Attr::Frame;
  uint8_t title = Attr::Title;
  uint8_t interior = Attr::Text;
  uint8_t scrollBar = Attr::ScrollBar;
};

class Window {
 public:
  Window(Rect interior, FrameStyle style, std::string title = {}, WindowColors colors = {});
  ~Window();  // closes the window if it is open
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Open();   // saves what lies beneath, draws frame and blank interior
  void Close();  // restores what lay beneath
  bool IsOpen() const { return open_; }

  const Rect& Interior() const { return interior_; }
  Rect Outer() const;  // interior plus frame
  int Rows() const { return interior_.Height(); }
  int Cols() const { return interior_.Width(); }
  const WindowColors& Colors() const { return colors_; }

  void SetTitle(std::string title);  // redraws the frame when open
  // A vertical scroll bar on the right edge of the frame: a bar of
  // character 176 with a slider (178) at position (0..total-1) of total.
  void EnableScrollBar(bool on) { scrollBar_ = on; }
  void ShowScrollPosition(int position, int total);

  void DrawFrame();
  void Clear(uint8_t attr);
  void Clear() { Clear(colors_.interior); }
  // Text at an interior position, cut at the interior's right edge.
  void Write(int row, int col, std::string_view text, uint8_t attr);
  void Write(int row, int col, std::string_view text) { Write(row, col, text, colors_.interior); }
  // Places the console's cursor at an interior position.
  void GotoXY(int row, int col);

 private:
  Rect interior_;
  FrameStyle style_;
  std::string title_;
  WindowColors colors_;
  bool scrollBar_ = false;
  bool open_ = false;
  SavedCells under_;
};

// Draws a frame whose lines lie just outside `interior`, with `title`
// centred in its top edge (cut to fit).
void DrawFrame(const Rect& interior, FrameStyle style, std::string_view title, uint8_t frameAttr,
               uint8_t titleAttr);

// A single-line box drawn on the rectangle itself (its edges are the box).
void DrawBox(const Rect& box, uint8_t attr);

}  // namespace ui
