// The command tails the processing steps build, as the child sees them.
#include <string>
#include <vector>

#include "exec/command_tail.h"
#include "exec_fixture.h"

namespace {

using exec_test::ExecTest;
using Words = std::vector<std::string>;

TEST(SplitCommandTail, RunsOfBlanksGiveNoEmptyArguments) {
  EXPECT_EQ(exec::SplitCommandTail(""), Words{});
  EXPECT_EQ(exec::SplitCommandTail("   "), Words{});
  EXPECT_EQ(exec::SplitCommandTail("  -do   A.ZIP\tB\\ "), (Words{"-do", "A.ZIP", "B\\"}));
}

class HostArgumentTest : public ExecTest {};

TEST_F(HostArgumentTest, DosPathsBecomeHostPathsWherePresent) {
  WriteFile("work/foo.zip", "PK");
  std::filesystem::create_directories(dir_ / "work" / "1");
  const std::string d = dir_.string();
  struct Case {
    const char* argument;
    std::string expected;
  } cases[] = {
      // existing parts are found ignoring case, as spelled on the host
      {"T:\\WORK\\FOO.ZIP", d + "/work/foo.zip"},
      {"t:\\work\\Foo.Zip", d + "/work/foo.zip"},
      // a folder keeps its trailing separator, which some tools need
      {"T:\\WORK\\1\\", d + "/work/1/"},
      {"T:\\", d + "/"},
      // parts that do not exist yet are kept as spelled
      {"T:\\X\\A.ARJ", d + "/X/A.ARJ"},
      {"T:\\X\\1\\", d + "/X/1/"},
      // glued to a switch
      {"-zT:\\BBS\\VELTRANE.CMT", "-z" + d + "/BBS/VELTRANE.CMT"},
      // the tool expands wildcards, in a folder or alone
      {"T:\\WORK\\1\\*.*", d + "/work/1/*.*"},
      {"*.*", "*.*"},
      // no DOS path: unchanged
      {"-do", "-do"},
      {"/NOMEM", "/NOMEM"},
      {"/x1m1", "/x1m1"},
      {"1\\", "1\\"},
      {"FOO.ZIP", "FOO.ZIP"},
      // a letter no drive stands for is not a path of the board
      {"Q:\\FOO.ZIP", "Q:\\FOO.ZIP"},
      {"-zQ:\\X", "-zQ:\\X"},
  };
  for (const auto& c : cases) EXPECT_EQ(exec::HostArgument(c.argument), c.expected) << c.argument;
}

TEST_F(HostArgumentTest, WholeCommandLinesOfTheSteps) {
  std::filesystem::create_directories(dir_ / "work");
  const std::string d = dir_.string();
  EXPECT_EQ(exec::HostArguments("-do T:\\WORK\\FOO.ZIP T:\\WORK\\1\\"),
            (Words{"-do", d + "/work/FOO.ZIP", d + "/work/1/"}));
  EXPECT_EQ(exec::HostArguments("x -y T:\\X\\A.ARJ T:\\X\\1\\"), (Words{"x", "-y", d + "/X/A.ARJ", d + "/X/1/"}));
  EXPECT_EQ(exec::HostArguments("c T:\\UP\\A.ARJ -zT:\\BBS\\VELTRANE.CMT"),
            (Words{"c", d + "/UP/A.ARJ", "-z" + d + "/BBS/VELTRANE.CMT"}));
  EXPECT_EQ(exec::HostArguments("T:\\WORK\\*.* /NOMEM /NOPAUSE /SUB /REPORT T:\\WORK\\SCAN.RPT"),
            (Words{d + "/work/*.*", "/NOMEM", "/NOPAUSE", "/SUB", "/REPORT", d + "/work/SCAN.RPT"}));
  EXPECT_EQ(exec::HostArguments("-rp -a -ex T:\\UP\\FOO.ZIP *.*"),
            (Words{"-rp", "-a", "-ex", d + "/UP/FOO.ZIP", "*.*"}));
}

}  // namespace
