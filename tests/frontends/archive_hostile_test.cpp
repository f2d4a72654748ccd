// Hostile uploads through every extracting front-end: members that climb
// out of the destination, absolute names, backslash escapes, links, a
// bomb past the size limit and a name that looks like shell commands.
// Each is refused (non-zero) with nothing written outside the destination.

#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "frontends/lib/exit_codes.h"

using namespace archive_test;

namespace {

// The extracting front-ends that read a ZIP file: PKUNZIP itself, and PAK
// and ZOO, whose extractor reads any format it recognises.
struct Extractor {
  const char* name;
  std::vector<std::string> argv;  // + ARCHIVE DEST/
};

std::ostream& operator<<(std::ostream& os, const Extractor& e) { return os << e.name; }

const Extractor kZipReaders[] = {
    {"PkunzipPaths", {"PKUNZIP.EXE", "-do"}},
    {"PkunzipFlat", {"PKUNZIP.EXE", "-o"}},
    {"Pak", {"PAK.EXE", "e"}},
    {"Zoo", {"ZOO.EXE", "e"}},
};

RunResult Extract(const TempFolder& dir, std::vector<std::string> argv, const std::string& archive) {
  argv[0] = Exe(argv[0]);
  argv.push_back(archive);
  argv.push_back(dir / "dest/");
  return RunIn(dir.Path(), argv);
}

class ArchiveHostileZip : public testing::TestWithParam<Extractor> {
 protected:
  // Only the archive (and the destination, empty) may exist afterwards.
  void ExpectRefused(const std::vector<ZipEntry>& entries, const char* what) {
    SCOPED_TRACE(what);
    WriteFile(dir_ / "deep/HOSTILE.ZIP", BuildZip(entries));
    toolkit::MakeFolders(dir_ / "deep/dest");
    RunResult r = Extract(dir_, GetParam().argv, dir_ / "deep/HOSTILE.ZIP");
    EXPECT_NE(r.code, 0) << r.out;
    EXPECT_EQ(Entries(dir_.Path()), (std::vector<std::string>{"deep/", "deep/HOSTILE.ZIP", "deep/dest/"}))
        << r.out;
    toolkit::RemoveTree(dir_ / "deep");
  }

  TempFolder dir_;
};

TEST_P(ArchiveHostileZip, RefusesMembersThatLeaveTheDestination) {
  // Paths relative to the destination dir_/deep/dest.
  ExpectRefused({{"ok.txt", "fine"}, {"../x", "climbed"}}, "zip-slip");
  ExpectRefused({{"../../x", "climbed"}}, "two levels up");
  ExpectRefused({{"/tmp/vt-absolute-" + std::to_string(getpid()), "absolute"}}, "absolute");
  ExpectRefused({{"..\\x", "escaped"}}, "backslash escape");
  ExpectRefused({{"sub\\..\\..\\x", "escaped"}}, "backslash escape inside");
  ExpectRefused({{"lnk", "/etc", true}, {"lnk/passwd", "through the link"}}, "symlink member");
  ExpectRefused({{"lnk", "../x", true}}, "relative symlink member");
  EXPECT_FALSE(toolkit::IsPlainFile("/tmp/vt-absolute-" + std::to_string(getpid())));
}

TEST_P(ArchiveHostileZip, ExtractsAShellLookingNameAsAPlainFile) {
  // HOME points at a canary: were the name run by a shell, it would go.
  toolkit::MakeFolders(dir_ / "home");
  WriteFile(dir_ / "home/canary", "alive");
  setenv("HOME", (dir_ / "home").c_str(), 1);
  WriteFile(dir_ / "EVIL.ZIP", BuildZip({{";rm -rf ~;.txt", "harmless"}, {"$(touch pwned).txt", "x"}}));
  RunResult r = Extract(dir_, GetParam().argv, dir_ / "EVIL.ZIP");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(ReadFile(dir_ / "dest/;rm -rf ~;.txt"), "harmless");
  EXPECT_TRUE(toolkit::IsPlainFile(dir_ / "dest/$(touch pwned).txt"));
  EXPECT_EQ(ReadFile(dir_ / "home/canary"), "alive");
  EXPECT_FALSE(toolkit::IsPlainFile(dir_ / "pwned"));
  EXPECT_FALSE(toolkit::IsPlainFile(dir_ / "dest/pwned"));
}

TEST_P(ArchiveHostileZip, StopsABombPastTheSizeLimitAndTooManyFiles) {
  WriteFile(dir_ / "bomb/ZEROS.BIN", std::string(2000000, '\0'));
  ASSERT_EQ(RunIn(dir_ / "bomb", {"zip", "-q", "-9", dir_ / "BOMB.ZIP", "ZEROS.BIN"}).code, 0);
  setenv("VELTRANE_EXTRACT_MAX_BYTES", "100000", 1);
  RunResult r = Extract(dir_, GetParam().argv, dir_ / "BOMB.ZIP");
  // A code of its own: Veltrane tells a limit passed from a damaged archive.
  EXPECT_EQ(r.code, toolkit::kExitLimit) << r.out;
  EXPECT_TRUE(Entries(dir_ / "dest").empty());

  // The same archive within a larger limit unpacks.
  setenv("VELTRANE_EXTRACT_MAX_BYTES", "3000000", 1);
  EXPECT_EQ(Extract(dir_, GetParam().argv, dir_ / "BOMB.ZIP").code, 0);
  unsetenv("VELTRANE_EXTRACT_MAX_BYTES");

  WriteFile(dir_ / "MANY.ZIP", BuildZip({{"1", "a"}, {"2", "b"}, {"3", "c"}}));
  setenv("VELTRANE_EXTRACT_MAX_FILES", "2", 1);
  toolkit::RemoveTree(dir_ / "dest");
  EXPECT_EQ(Extract(dir_, GetParam().argv, dir_ / "MANY.ZIP").code, toolkit::kExitLimit);
  EXPECT_TRUE(Entries(dir_ / "dest").empty());
  unsetenv("VELTRANE_EXTRACT_MAX_FILES");
}

INSTANTIATE_TEST_SUITE_P(Extractors, ArchiveHostileZip, testing::ValuesIn(kZipReaders),
                         [](const testing::TestParamInfo<Extractor>& p) { return std::string(p.param.name); });

// The other formats, with hostile archives their own tools write.
struct NativeFormat {
  const char* name;
  std::vector<std::string> extract;  // + ARCHIVE DEST/
  std::vector<std::string> create;   // the real tool: + ARCHIVE FILES...
};

std::ostream& operator<<(std::ostream& os, const NativeFormat& f) { return os << f.name; }

const NativeFormat kNative[] = {
    {"Arj", {"ARJ.EXE", "x", "-y"}, {"arj", "a", "-y"}},
    {"Lzh", {"LHA.EXE", "e", "/x1m1"}, {"jlha", "aq"}},
    {"Arc", {"PKUNPAK.EXE"}, {"arc", "aw"}},
};

class ArchiveHostileNative : public testing::TestWithParam<NativeFormat> {
 protected:
  RunResult Make(const std::string& folder, const std::string& archive, std::vector<std::string> files) {
    std::vector<std::string> argv = GetParam().create;
    argv.push_back("../" + archive);  // short: arc takes no long arguments
    argv.insert(argv.end(), files.begin(), files.end());
    return RunIn(folder, argv);
  }
  TempFolder dir_;
};

TEST_P(ArchiveHostileNative, StopsABombAndKeepsShellLookingNamesPlain) {
  WriteFile(dir_ / "src/ZEROS.BIN", std::string(2000000, '\0'));
  WriteFile(dir_ / "src/;rm -rf ~;", "harmless");
  ASSERT_EQ(Make(dir_ / "src", "BOMB.BIN", {"ZEROS.BIN"}).code, 0);
  ASSERT_EQ(Make(dir_ / "src", "EVIL.BIN", {";rm -rf ~;"}).code, 0);

  setenv("VELTRANE_EXTRACT_MAX_BYTES", "100000", 1);
  RunResult bomb = Extract(dir_, GetParam().extract, dir_ / "BOMB.BIN");
  EXPECT_EQ(bomb.code, toolkit::kExitLimit) << bomb.out;
  EXPECT_TRUE(Entries(dir_ / "dest").empty());
  unsetenv("VELTRANE_EXTRACT_MAX_BYTES");

  RunResult evil = Extract(dir_, GetParam().extract, dir_ / "EVIL.BIN");
  EXPECT_EQ(evil.code, 0) << evil.out;
  EXPECT_EQ(ReadFile(dir_ / "dest/;rm -rf ~;"), "harmless");
}

INSTANTIATE_TEST_SUITE_P(Formats, ArchiveHostileNative, testing::ValuesIn(kNative),
                         [](const testing::TestParamInfo<NativeFormat>& p) { return std::string(p.param.name); });

TEST(ArchiveHostileLzh, RefusesAClimbingMemberWrittenByTheRealTool) {
  TempFolder dir;
  WriteFile(dir / "up.txt", "climbed");
  WriteFile(dir / "src/ok.txt", "fine");
  ASSERT_EQ(RunIn(dir / "src", {"jlha", "aq", dir / "CLIMB.LZH", "ok.txt", "../up.txt"}).code, 0);
  ASSERT_EQ(ListWithLsar(dir / "CLIMB.LZH").names, (std::vector<std::string>{"../up.txt", "ok.txt"}));
  toolkit::RemoveTree(dir / "up.txt");
  RunResult r = RunIn(dir.Path(), {Exe("LHA.EXE"), "e", "/x1m1", dir / "CLIMB.LZH", dir / "dest/"});
  EXPECT_NE(r.code, 0) << r.out;
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"CLIMB.LZH", "src/", "src/ok.txt"}));
}

// ARC headers carry no check over the name, so a member can be renamed in
// place into an escape.
TEST(ArchiveHostileArc, RefusesClimbingNames) {
  for (const char* escape : {"../x", "..\\x", "/tmp/x"}) {
    SCOPED_TRACE(escape);
    TempFolder dir;
    WriteFile(dir / "src/AAAAAA.TXT", "payload");
    ASSERT_EQ(RunIn(dir / "src", {"arc", "aw", dir / "ESC.ARC", "AAAAAA.TXT"}).code, 0);
    std::string bytes = ReadFile(dir / "ESC.ARC");
    size_t at = bytes.find("AAAAAA.TXT");
    ASSERT_NE(at, std::string::npos);
    std::string name(escape);
    name.resize(10, '\0');
    bytes.replace(at, 10, name);
    WriteFile(dir / "ESC.ARC", bytes);
    toolkit::RemoveTree(dir / "src");
    toolkit::MakeFolders(dir / "deep/dest");
    RunResult r = RunIn(dir.Path(), {Exe("PKUNPAK.EXE"), dir / "ESC.ARC", dir / "deep/dest/"});
    EXPECT_NE(r.code, 0) << r.out;
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"ESC.ARC", "deep/", "deep/dest/"}));
  }
}

}  // namespace
