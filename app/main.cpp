// Veltrane: the board's upload processor.
#include <string>
#include <vector>

#include "app/long_options.h"
#include "app/startup.h"

// Copies the arguments after the program name; a long-option answer ends the run before
// RunVeltrane starts.
int main(int argc, char** argv) {
  std::vector<std::string> parameters;
  for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);
  if (const auto answered = app::AnswerLongOption(parameters)) return *answered;
  return app::RunVeltrane(parameters);
}
