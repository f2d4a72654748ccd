// Formats without a Linux tool: the front-end says so and fails, whatever
// the command.

#include <gtest/gtest.h>

#include "archive_fixture.h"

using namespace archive_test;

// DWC, HYPER and ICE are each tried with an extract command and with a create or delete command,
// and PAK and ZOO with their create and delete commands; every run must fail and print the shared
// message.
TEST(ArchiveUnavailable, FormatsWithoutToolsFailWithAMessage) {
  TempFolder dir;
  WriteFile(dir / "src/README", "r");
  struct Case {
    std::vector<std::string> argv;
  } cases[] = {
      {{"DWC.EXE", "e", dir / "UP.DWC", dir / "out/"}}, {{"DWC.EXE", "az", dir / "UP.DWC", "*.*"}},
      {{"HYPER.EXE", "-x", dir / "UP.HYP", dir / "out/"}}, {{"HYPER.EXE", "-d", dir / "UP.HYP", "X"}},
      {{"ICE.EXE", "e", dir / "UP.ICE", dir / "out/"}},  {{"ICE.EXE", "a", dir / "UP.ICE", "*.*"}},
      {{"PAK.EXE", "a", dir / "UP.PAK", "*.*"}},         {{"PAK.EXE", "d", dir / "UP.PAK", "README"}},
      {{"ZOO.EXE", "a", dir / "UP.ZOO", "*.*"}},         {{"ZOO.EXE", "D", dir / "UP.ZOO", "README"}},
  };
  for (Case& c : cases) {
    c.argv[0] = Exe(c.argv[0]);
    RunResult r = RunIn(dir / "src", c.argv);
    EXPECT_NE(r.code, 0) << c.argv[0] << " " << c.argv[1];
    EXPECT_NE(r.out.find("not available on this system"), std::string::npos) << r.out;
  }
  // Only the source folder is left, so none of the failing commands created an archive or an out
  // folder.
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"src/", "src/README"}));
}
