#pragma once
// The run screen: the console form in which the operator names what to
// process, whether subdirectories are included and whether the run has a
// time limit, and then runs (Ctrl-Enter), quits (Esc), opens the setup
// screen (F2) or picks a file (F3).
#include <functional>
#include <string>

namespace screens {

// What the operator asked for. An empty fileSpec means quit.
struct RunRequest {
  std::string fileSpec;
  bool subDirectories = false;
  // Minutes the run may take (1..1440); 0 leaves the time limit as it was
  // (the -M switch may have set one).
  int timeLimitMinutes = 0;
};

// What F2 and F3 do; the program's entry plugs them in. Unset, the key does
// nothing. pickFile returns a DOS path, or an empty string when nothing
// was chosen.
struct RunScreenHooks {
  std::function<void()> setup;
  std::function<std::string()> pickFile;
};
RunScreenHooks& RunHooks();

// The initial values of the form.
struct RunScreenValues {
  std::string fileName = "*.*";
  std::string path;  // the current drive and directory
  bool subDirectories = false;
  bool timeLimit = false;
  int minutes = 0;
};

// Shows the run screen over the console, starting from `values` (the path
// from the current directory when empty), and returns once the operator
// runs or quits; the screen beneath is restored.
RunRequest RunScreen(RunScreenValues values = {});

// The file spec a run names: the path with a "\" added when it lacks one,
// then the file name, cut to 67 characters. An empty path stays empty: the
// name is then looked for in the folder the run started in, never at the
// root of the drive (where Sub Dir would take in the whole drive).
std::string RunFileSpec(const std::string& path, const std::string& fileName);

// The command line on screen row 10.
constexpr const char* RunCommandLine =
    "  Command Keys: <Esc>=Quit  <F1>=Help  <F2>=SetUp  <F3>=Pick  <Ctrl-Enter>=Run  ";

}  // namespace screens
