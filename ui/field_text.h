#pragma once
// How a field's value becomes the text shown in its input area and back:
// pictures, dates, numbers.
#include <cstdint>
#include <optional>
#include <string>

#include "ui/field.h"

namespace ui {

// Whether a picture character accepts c ("!", "X", "x": any character;
// "9": a digit), and the character stored for it ("!" upper-cases letters).
bool PictureAccepts(char picture, char c);
char PictureApply(char picture, char c);

// The date text "mm/dd/yy" of a day number ("  /  /  " for no date) and back;
// a two-digit year is 1900 + yy, blanks are no date. std::nullopt when the
// text is no date.
std::string DateText(int64_t dayNumber);
std::optional<int64_t> ParseDate(const std::string& text);

// Whether position i of a field's text is a fixed character (the slashes
// of a date) that the cursor passes over.
bool IsLiteralPosition(const Field& field, int i);

// The text a field shows for its current value, exactly `length` characters.
std::string ValueText(const Field& field, int length);

// The check of the kind itself on an edit text: number digits and range,
// date, char range. Empty when the text is acceptable.
std::string KindCheck(const Field& field, const std::string& text);

// Stores an edit text that passed KindCheck through the field's accessor.
void StoreText(const Field& field, const std::string& text);

// The text without the blanks at its end.
std::string TrimEnd(std::string text);

}  // namespace ui
