#pragma once
// The status window: the program's one progress display, on the console and,
// while a caller is online, as a copy on the caller's terminal.
#include <cstdint>
#include <string>
#include <string_view>

#include "status/status_step.h"

namespace status {

// The last message shown (string[40]). ShowStatus sets it; a step sets it
// beforehand with SetLastStatusText when the message is to be shown later
// (or to travel on as the step's result).
extern const std::string& LastStatusText;
void SetLastStatusText(std::string_view text);

inline Step PreviousStep = Step::Message;  // the step whose check mark is shown

// Clears the console and draws a frame whose inside spans rows 2..innerRows+1,
// with the banner line below it.
void DrawFrame(int innerRows);

// The whole console window: frame, separator and labels (no values).
void DrawStatusScreen();

// The caller's copy of the window was sent afresh: its message line is blank.
void CallerWindowRedrawn();

// The progress report: a step (Step::Message, a plain message, clears the
// check mark), text cut to 40 characters. Refreshes the console values, moves the
// check mark and rewrites the message line on each screen where it shows
// another text.
void ShowStatus(Step step, std::string_view text);

}  // namespace status
