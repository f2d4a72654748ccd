#pragma once
// The setup form's static texts besides the fields' prompts: the box over
// the top of each page and of each second block, the titles in them, the
// column headings, the "Page n" texts and the vertical lines. Rows and
// columns are form coordinates (rows 1..198, columns 1..78).
#include <span>
#include <string>
#include <string_view>

namespace screens {

enum class StaticKind {
  Box,           // single line, Row..LastRow, Col..LastCol
  VerticalLine,  // character 179 at Col, Row..LastRow
  Text,
};

// Which colour a text takes: titles, page texts and page 11's headings are
// light red on blue; column headings and lines take the form's text colour.
enum class StaticColour { Title, Normal };

struct StaticText {
  StaticKind Kind = StaticKind::Text;
  int Row = 0, Col = 0;
  int LastRow = 0, LastCol = 0;  // boxes and lines
  std::string Text;
  StaticColour Colour = StaticColour::Normal;
};

// Every static text of the eleven pages.
std::span<const StaticText> SetupStaticTexts();

}  // namespace screens
