#pragma once
// The two long options, --help and --version: no DOS switch can look like
// them, so a newcomer's first try gets an answer and the run ends before the
// program reads its configuration, opens its log or touches the board.
#include <optional>
#include <string>
#include <vector>

namespace app {

// When a parameter is --help or --version (the first of them counts), prints
// the usage or the version on standard output and gives the exit code 0;
// otherwise gives nothing and prints nothing.
std::optional<int> AnswerLongOption(const std::vector<std::string>& parameters);

}  // namespace app
