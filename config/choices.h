#pragma once
// Coded values of the record's choice fields and the texts the setup screen
// shows for them (blanks included; the setup steps through the codes).
#include <array>
#include <cstdint>
#include <string_view>

#include "config/methods.h"

namespace config {

// TimeStampOption: the stamp a recompressed archive gets.
constexpr uint8_t StampKeep = 0;
constexpr uint8_t StampOldest = 1;
constexpr uint8_t StampYoungest = 2;
constexpr uint8_t StampCurrent = 3;
inline constexpr std::array<std::string_view, 4> TimeStampOptionTexts = {"  Keep  ", " Oldest ", "Youngest",
                                                                         "Current "};

// RejectBasis: which age test rejects a file.
constexpr uint8_t RejectByDate = 0;
constexpr uint8_t RejectByAge = 1;
constexpr uint8_t RejectNone = 2;
inline constexpr std::array<std::string_view, 3> RejectBasisTexts = {"Date", "Age ", "None"};

// FailedDisposition: what happens to a failed file.
constexpr uint8_t DispositionMove = 0;
constexpr uint8_t DispositionDelete = 1;
constexpr uint8_t DispositionRename = 2;
constexpr uint8_t DispositionNone = 3;
inline constexpr std::array<std::string_view, 4> FailedDispositionTexts = {" Move ", "Delete", "Rename", " None "};

// FlowControl towards the caller.
constexpr uint8_t FlowNone = 0;
constexpr uint8_t FlowHardware = 1;
constexpr uint8_t FlowSoftware = 2;
inline constexpr std::array<std::string_view, 3> FlowControlTexts = {"  None  ", "Hardware", "Software"};

// Every ActivityWhen field.
inline constexpr std::array<std::string_view, 3> ActivityWhenTexts = {"ScanFile.Bat", " Event.Bat  ",
                                                                      "   Never    "};

// DefaultMethod: the MethodTable entries NONE (12) to .ZOO (22).
constexpr MethodIndex FirstDefaultMethod = MethodNone;
constexpr MethodIndex LastDefaultMethod = MethodZoo;
constexpr std::string_view DefaultMethodText(MethodIndex m) {
  return m >= FirstDefaultMethod && m <= LastDefaultMethod ? MethodTable[m] : std::string_view{};
}

// The text of a code, empty for a code out of range (a block is not
// validated when it is loaded).
template <size_t N>
constexpr std::string_view ChoiceText(const std::array<std::string_view, N>& texts, uint8_t code) {
  return code < N ? texts[code] : std::string_view{};
}

}  // namespace config
