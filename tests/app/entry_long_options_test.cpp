// --help and --version answer and end the run before anything else: no
// configuration stored into a fresh executable, no log, no work folder, and
// no verdict for an upload even with a caller online.
#include <string>
#include <vector>

#include "entry_fixture.h"
#include "status/version.h"

namespace entry_test {
namespace {

class LongOptionTest : public EntryTest {};

TEST_F(LongOptionTest, HelpAndVersionPrintAndEndBeforeTheRunStarts) {
  MakeBoard();
  const std::string freshExecutable = ReadText(exe_);
  const std::string version = std::string(status::ProductName) + std::string(status::VersionText);
  struct Case {
    std::vector<std::string> parameters;
    bool usage;
  };
  const Case cases[] = {
      {{"--help"}, true},
      {{"--version"}, false},
      {{"-N2", "C:\\WC\\FILES\\UPLOADS\\NEWGAME.ZIP", "--version", "--help"}, false},
  };
  for (const Case& c : cases) {
    const ChildRun run = Run(c.parameters);
    const std::string shown = c.parameters.back();
    EXPECT_EQ(run.exitCode, 0) << shown;
    EXPECT_TRUE(Contains(run.output, version)) << run.output;
    EXPECT_EQ(Contains(run.output, "usage: veltrane"), c.usage) << run.output;
    EXPECT_FALSE(Contains(run.output, "\x1b[")) << "no status window: " << run.output;
    EXPECT_EQ(ReadText(exe_), freshExecutable) << "the configuration was stored";
    EXPECT_FALSE(fs::exists(root_ / "bin" / "VELTRANE.LOG"));
    EXPECT_TRUE(fs::is_empty(root_ / "w"));
    EXPECT_FALSE(fs::exists(Host("C:\\WC\\WCWORK\\NODE2") / "SCANFILE.BAD"));
  }
}

}  // namespace
}  // namespace entry_test
