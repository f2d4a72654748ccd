/*
 * Builds once, at static initialisation, the boxes, lines, titles and column headings drawn around
 * the setup form's fields, in form coordinates. Each block gets a three-row box with its title on
 * the middle row. Most archive blocks get a row of column headings four rows below their box.
 * Every page gets a "Page n" text on its last row.
 */
#include "screens/setup_static_texts.h"

#include <vector>

namespace screens {

namespace {

// Same value as SetupPageRows, so page 3's text lands on row 54, that page's last row.
constexpr int PageRows = 18;
// Every box spans form columns 2 to 77.
constexpr int BoxLeft = 2;
constexpr int BoxRight = 77;

// A box over three rows with its title in the middle row.
void AddBox(std::vector<StaticText>& out, int top, std::string_view title, int titleCol) {
  // The box entry carries no text. The title entry needs no end point, so its LastRow and LastCol
  // stay 0.
  out.push_back({StaticKind::Box, top, BoxLeft, top + 2, BoxRight, "", StaticColour::Normal});
  out.push_back({StaticKind::Text, top + 1, titleCol, 0, 0, std::string(title), StaticColour::Title});
}

void AddHeading(std::vector<StaticText>& out, int row, int col, std::string_view text,
                StaticColour colour = StaticColour::Normal) {
  out.push_back({StaticKind::Text, row, col, 0, 0, std::string(text), colour});
}

// The column headings of an archive block.
void AddCommandHeadings(std::vector<StaticText>& out, int row) {
  AddHeading(out, row, 2, "Action");
  AddHeading(out, row, 20, "Program Name");
  AddHeading(out, row, 37, "Command Line Switches Only");
}

void AddVerticalLine(std::vector<StaticText>& out, int col, int top, int bottom) {
  out.push_back({StaticKind::VerticalLine, top, col, bottom, col, "", StaticColour::Normal});
}

// The block boxed at row 127 uses a four-column heading set with a Select column, and the block at
// 136 has only Select. The last block's headings take the title colour, with a line at column 51
// from row 188 to 197.
std::vector<StaticText> Build() {
  std::vector<StaticText> t;
  AddBox(t, 1, "General Set-Up", 33);
  AddVerticalLine(t, 38, 6, 8);
  AddBox(t, 19, "Path/FileName Set-Up", 29);
  AddBox(t, 37, "ViruScan Set-Up", 32);
  AddBox(t, 55, "ARJ Files", 35);
  AddCommandHeadings(t, 59);
  AddBox(t, 73, "ZIP Files", 35);
  AddCommandHeadings(t, 77);
  AddBox(t, 91, "LZH Files", 35);
  AddCommandHeadings(t, 95);
  AddBox(t, 100, "ICE Files", 35);
  AddCommandHeadings(t, 104);
  AddBox(t, 109, "ARC Files", 35);
  AddCommandHeadings(t, 113);
  AddBox(t, 118, "PAK & SDN Files", 33);
  AddCommandHeadings(t, 122);
  AddBox(t, 127, "GIF Files", 35);
  AddHeading(t, 131, 2, "Select");
  AddHeading(t, 131, 10, "Action");
  AddHeading(t, 131, 28, "Program Name");
  AddHeading(t, 131, 43, "Command Line Switches Only");
  AddBox(t, 136, "JPG Files", 35);
  AddHeading(t, 140, 2, "Select");
  AddBox(t, 145, "DWC Files", 35);
  AddCommandHeadings(t, 149);
  AddBox(t, 154, "HYP Files", 35);
  AddCommandHeadings(t, 158);
  AddBox(t, 163, "ZOO Files", 35);
  AddCommandHeadings(t, 167);
  AddBox(t, 172, "TD0 Files", 35);
  AddCommandHeadings(t, 176);
  AddBox(t, 181, "Wildcat Related Processing ", 27);
  AddHeading(t, 188, 1, " Activity to perform:", StaticColour::Title);
  AddHeading(t, 188, 38, "Do When?", StaticColour::Title);
  AddHeading(t, 188, 53, "Delay After Processing:", StaticColour::Title);
  AddVerticalLine(t, 51, 188, 197);
  // Eleven pages of 18 rows give 198 form rows, the same as SetupFormRows; page 11's text lands on
  // row 198.
  for (int page = 1; page <= 11; ++page)
    AddHeading(t, PageRows * page, 2, "Page " + std::to_string(page), StaticColour::Title);
  return t;
}

// Built once before main, so SetupStaticTexts returns a span over a vector that never changes.
const std::vector<StaticText> Texts = Build();

}  // namespace

std::span<const StaticText> SetupStaticTexts() { return Texts; }

}  // namespace screens
