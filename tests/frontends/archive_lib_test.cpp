// The shared pieces of the front-ends: member-name safety,
// the lister's JSON, file collection and the tool runner.

#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "frontends/lib/member_names.h"

using namespace archive_test;

// The names come out as the cases show: "..x" and a name that looks like shell commands are safe,
// while a ".." component, a leading slash or backslash, a drive letter, a bare ".." and the empty
// name each give a non-empty reason.
TEST(ArchiveMemberNames, RefusesNamesThatLeaveTheFolder) {
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"a.txt", true},        {"sub/deep/x", true},  {";rm -rf ~;.txt", true}, {"..x", true},
      {"../x", false},        {"a/../../x", false},  {"..\\x", false},         {"sub\\..\\..\\x", false},
      {"/etc/passwd", false}, {"\\x", false},        {"C:\\x", false},         {"..", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toolkit::UnsafeMemberReason(c.name).empty(), c.safe) << c.name;
  }
}

TEST(ArchiveMemberNames, SelectsIgnoringCaseWithEitherSeparator) {
  // Only "sub" has a flag set, and the check on SUB below shows it is treated as a folder.
  std::vector<toolkit::ArchiveMember> members = {
      {"README", 1, false, false, false, false},
      {"sub", 0, true, false, false, false},
      {"sub/Ad.Txt", 1, false, false, false, false},
      {"x.txt", 1, false, false, false, false}};
  EXPECT_EQ(toolkit::SelectMembers(members, "readme"), std::vector<std::string>{"README"});
  // Case is ignored and a backslash in the pattern matches the slash in the stored name, so
  // "SUB\\AD.TXT" finds "sub/Ad.Txt".
  EXPECT_EQ(toolkit::SelectMembers(members, "SUB\\AD.TXT"), std::vector<std::string>{"sub/Ad.Txt"});
  // The wildcard is matched against the whole stored path, so "*.TXT" also takes the member inside
  // "sub"; the results keep the listing's order.
  EXPECT_EQ(toolkit::SelectMembers(members, "*.TXT"), (std::vector<std::string>{"sub/Ad.Txt", "x.txt"}));
  EXPECT_TRUE(toolkit::SelectMembers(members, "SUB").empty());  // folders are never selected
}

TEST(ArchiveListing, ReadsKindsAndSizes) {
  // By their POSIX file-type bits, 33188 (octal 0100644) is a regular file, 8630 (020666) a
  // character device and 41471 (0120777) a symbolic link, so a link is recognised from its mode as
  // well as from XADIsLink.
  const char* json = R"({"lsarFormatVersion":2,"lsarContents":[
    {"XADFileName":"a\u00e9.txt","XADFileSize":12,"XADPosixPermissions":33188},
    {"XADFileName":"dir","XADIsDirectory":1},
    {"XADFileName":"lnk","XADIsLink":1,"XADLinkDestination":"/etc"},
    {"XADFileName":"tty","XADPosixPermissions":8630},
    {"XADFileName":"sym","XADPosixPermissions":41471}]})";
  std::vector<toolkit::ArchiveMember> m;
  std::string error;
  ASSERT_TRUE(toolkit::ParseArchiveListing(json, m, error)) << error;
  ASSERT_EQ(m.size(), 5u);
  EXPECT_EQ(m[0].name, "a\xC3\xA9.txt");
  EXPECT_EQ(m[0].size, 12u);
  EXPECT_FALSE(m[0].link || m[0].special || m[0].directory);
  EXPECT_TRUE(m[1].directory);
  EXPECT_TRUE(m[2].link);
  EXPECT_TRUE(m[3].special);
  EXPECT_TRUE(m[4].link);

  // A listing that carries lsarError, cut-off JSON and empty input each make the parse fail.
  EXPECT_FALSE(toolkit::ParseArchiveListing(R"({"lsarFormatVersion":2,"lsarError":11})", m, error));
  EXPECT_FALSE(toolkit::ParseArchiveListing(R"({"lsarContents":[{"XADFileName":"a")", m, error));
  EXPECT_FALSE(toolkit::ParseArchiveListing("", m, error));
}

TEST(ArchiveCollectFiles, StarDotStarTakesEveryFileAndSkipsTheArchive) {
  TempFolder dir;
  WriteFile(dir / "README", "r");
  WriteFile(dir / "a.txt", "a");
  WriteFile(dir / "sub/Deep.Txt", "d");
  WriteFile(dir / "OUT.ZIP", "z");
  // "*.*" also takes names without a dot, such as README; recursion happens only when the third
  // argument is true, and the fourth leaves out the archive being written.
  EXPECT_EQ(toolkit::CollectFiles(dir.Path(), "*.*", false, dir / "OUT.ZIP"),
            (std::vector<std::string>{"README", "a.txt"}));
  EXPECT_EQ(toolkit::CollectFiles(dir.Path(), "*.*", true, dir / "OUT.ZIP"),
            (std::vector<std::string>{"README", "a.txt", "sub/Deep.Txt"}));
  EXPECT_EQ(toolkit::CollectFiles(dir.Path(), "*.TXT", true), (std::vector<std::string>{"a.txt", "sub/Deep.Txt"}));
  EXPECT_EQ(toolkit::CollectFiles(dir.Path(), "SUB/*.*", false), (std::vector<std::string>{"sub/Deep.Txt"}));
}

TEST(ArchiveRunTool, ReportsExitCodesAndEndsWhatRunsTooLong) {
  TempFolder dir;
  // The result is the tool's own exit code, or one of RunTool's constants when nothing could be
  // started, when a signal killed the tool, or when it ran past its time limit.
  EXPECT_EQ(toolkit::RunTool({"sh", "-c", "exit 7"}), 7);
  EXPECT_EQ(toolkit::RunTool({"no-such-tool-veltrane"}), toolkit::kToolNotStarted);
  EXPECT_EQ(toolkit::RunTool({}), toolkit::kToolNotStarted);
  EXPECT_EQ(toolkit::RunTool({"sh", "-c", "kill -9 $$"}), toolkit::kToolKilled);

  // A tool waiting for input sees an empty standard input, not this process's.
  std::string out;
  toolkit::ToolOptions options;
  options.output = &out;
  options.workDir = dir.Path();
  // cat returns at once only because its input is empty, so the output holds nothing but pwd's
  // line, which proves that workDir took effect.
  EXPECT_EQ(toolkit::RunTool({"sh", "-c", "cat; pwd"}, options), 0);
  EXPECT_EQ(out, dir.Path() + "\n");

  // A child of the tool holding the output open is ended with it.
  toolkit::ToolOptions limited;
  limited.timeLimitSeconds = 1;
  std::string held;
  limited.output = &held;
  // With a one-second limit the call must return kToolTimedOut instead of waiting 300 seconds for
  // the pipe to close.
  EXPECT_EQ(toolkit::RunTool({"sh", "-c", "sleep 300 & sleep 300"}, limited), toolkit::kToolTimedOut);

  WriteFile(dir / "in.txt", "given\n");
  toolkit::ToolOptions fed;
  std::string echoed;
  fed.output = &echoed;
  // inputFile takes the place of the empty standard input, so cat copies the file into the
  // captured output.
  fed.inputFile = dir / "in.txt";
  EXPECT_EQ(toolkit::RunTool({"cat"}, fed), 0);
  EXPECT_EQ(echoed, "given\n");
}
