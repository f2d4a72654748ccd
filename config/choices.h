#pragma once
// Coded values of the record's choice fields and the texts the setup screen
// shows for them (blanks included; the setup steps through the codes).
#include <array>
#include <cstdint>
#include <string_view>

#include "config/methods.h"

namespace config {

// The record holds each choice as one byte of its code; the codec converts
// at the block (config_codec.h). A stored code may be out of range: a block
// is not validated when it is loaded.

// TimeStampOption: the stamp a recompressed archive gets.
enum class TimeStamp : uint8_t { Keep = 0, Oldest = 1, Youngest = 2, Current = 3 };
inline constexpr std::array<std::string_view, 4> TimeStampOptionTexts = {"  Keep  ", " Oldest ", "Youngest",
                                                                         "Current "};

// RejectBasis: which age test rejects a file.
enum class Reject : uint8_t { ByDate = 0, ByAge = 1, None = 2 };
inline constexpr std::array<std::string_view, 3> RejectBasisTexts = {"Date", "Age ", "None"};

// FailedDisposition: what happens to a failed file.
enum class Disposition : uint8_t { Move = 0, Delete = 1, Rename = 2, None = 3 };
inline constexpr std::array<std::string_view, 4> FailedDispositionTexts = {" Move ", "Delete", "Rename", " None "};

// FlowControl towards the caller.
enum class Flow : uint8_t { None = 0, Hardware = 1, Software = 2 };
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

// The text of a choice, empty for a code out of range (a block is not
// validated when it is loaded).
template <size_t N, class Choice>
constexpr std::string_view ChoiceText(const std::array<std::string_view, N>& texts, Choice choice) {
  const size_t code = static_cast<size_t>(choice);
  return code < N ? texts[code] : std::string_view{};
}

}  // namespace config
