#pragma once
// The program from start to the end of its run: start-up in its fixed
// order, the choice of run mode, and the dispatch to one of the drivers.
#include <string>
#include <vector>

namespace app {

// Runs the program over its parameters (the arguments without the program
// name) and gives the exit code of a normal end. Esc, the minute timer and
// fatal errors end the process from inside; the exit handler runs on every
// way out.
int RunVeltrane(const std::vector<std::string>& parameters);

}  // namespace app
