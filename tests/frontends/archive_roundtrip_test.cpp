// Each archive front-end with the real Linux archivers: archives made by
// the tools are extracted with and without folders, re-created from
// "*.*", members deleted by case-insensitive names, damaged archives
// refused. Results are read back by listing the archives.

#include <gtest/gtest.h>

#include <cctype>

#include "archive_fixture.h"
#include "frontends/lib/exit_codes.h"

using namespace archive_test;

namespace {

struct Format {
  const char* name;
  const char* ext;
  std::vector<std::string> extractPaths;  // + ARCHIVE DEST/
  std::vector<std::string> extractFlat;   // + ARCHIVE DEST/
  std::vector<std::string> create;        // + ARCHIVE *.*
  std::vector<std::string> remove;        // + ARCHIVE MEMBER
  bool folders;                           // the format holds subfolders
};

std::ostream& operator<<(std::ostream& os, const Format& f) { return os << f.name; }

const Format kFormats[] = {
    {"Zip", ".ZIP", {"PKUNZIP.EXE", "-do"}, {"PKUNZIP.EXE", "-o"}, {"PKZIP.EXE", "-rp", "-a", "-ex"},
     {"PKUNZIP.EXE", "-d"}, true},
    {"Arj", ".ARJ", {"ARJ.EXE", "x", "-y"}, {"ARJ.EXE", "e"}, {"ARJ.EXE", "a", "-r", "-jm"}, {"ARJ.EXE", "d"}, true},
    {"Lzh", ".LZH", {"LHA.EXE", "e", "/x1m1"}, {"LHA.EXE", "e"}, {"LHA.EXE", "a", "/r2x1"}, {"LHA.EXE", "d"}, true},
    {"Arc", ".ARC", {"PKUNPAK.EXE"}, {"PKUNPAK.EXE"}, {"PKPAK.EXE", "-a"}, {"PKPAK.EXE", "-d"}, false},
};

std::vector<std::string> With(std::vector<std::string> argv, std::initializer_list<std::string> more) {
  argv[0] = Exe(argv[0]);
  argv.insert(argv.end(), more);
  return argv;
}

std::vector<std::string> Upper(std::vector<std::string> names) {
  for (std::string& n : names) {
    for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  std::sort(names.begin(), names.end());
  return names;
}

class ArchiveRoundTrip : public testing::TestWithParam<Format> {
 protected:
  // A source folder: a name without a dot, an archive inside the archive,
  // and (where the format can hold it) a subfolder.
  void SetUp() override {
    src_ = dir_ / "src";
    WriteFile(src_ + "/README", "read me\r\n");
    WriteFile(src_ + "/a.txt", "alpha\r\n");
    WriteFile(dir_ / "inner/IN.TXT", "inside\r\n");
    ASSERT_EQ(RunIn(dir_ / "inner", {"zip", "-q", src_ + "/INNER.ZIP", "IN.TXT"}).code, 0);
    if (GetParam().folders) WriteFile(src_ + "/sub/Deep.Txt", "deep\r\n");
    archive_ = dir_ / (std::string("UP") + GetParam().ext);
  }

  std::vector<std::string> Expected() const {
    std::vector<std::string> names{"INNER.ZIP", "README", "a.txt"};
    if (GetParam().folders) names.push_back("sub/Deep.Txt");
    return names;
  }

  RunResult Create() { return RunIn(src_, With(GetParam().create, {archive_, "*.*"})); }

  TempFolder dir_;
  std::string src_;
  std::string archive_;
};

TEST_P(ArchiveRoundTrip, CreatesFromStarDotStarAndExtractsWithAndWithoutFolders) {
  RunResult made = Create();
  ASSERT_EQ(made.code, 0) << made.out;
  Listing listing = ListWithLsar(archive_);
  ASSERT_TRUE(listing.ok);
  EXPECT_EQ(listing.names, Expected());

  RunResult paths = RunIn(dir_.Path(), With(GetParam().extractPaths, {archive_, dir_ / "paths/"}));
  ASSERT_EQ(paths.code, 0) << paths.out;
  std::vector<std::string> tree{"INNER.ZIP", "README", "a.txt"};
  if (GetParam().folders) tree = {"INNER.ZIP", "README", "a.txt", "sub/", "sub/Deep.Txt"};
  // lhasa gives all-capital DOS names in lower case; the board ignores case.
  std::vector<std::string> got = Upper(Entries(dir_ / "paths"));
  EXPECT_EQ(got, Upper(tree));
  EXPECT_EQ(ReadFile(dir_ / "paths/a.txt"), "alpha\r\n");
  // The archive inside stays an archive; the board unpacks it in turn.
  std::string inner = toolkit::IsPlainFile(dir_ / "paths/INNER.ZIP") ? "paths/INNER.ZIP" : "paths/inner.zip";
  EXPECT_EQ(ListWithLsar(dir_ / inner).names, std::vector<std::string>{"IN.TXT"});
  // The new destination has the rights any new folder gets (not those of
  // the private folder it was checked in); a second extraction into it,
  // now existing, replaces its files in place.
  const mode_t mask = umask(0);
  umask(mask);
  struct stat st;
  ASSERT_EQ(stat((dir_ / "paths").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0777 & ~mask);
  WriteFile(dir_ / "paths/a.txt", "changed");
  RunResult again = RunIn(dir_.Path(), With(GetParam().extractPaths, {archive_, dir_ / "paths/"}));
  ASSERT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(ReadFile(dir_ / "paths/a.txt"), "alpha\r\n");
  EXPECT_EQ(Upper(Entries(dir_ / "paths")), Upper(tree));

  RunResult flat = RunIn(dir_.Path(), With(GetParam().extractFlat, {archive_, dir_ / "flat/"}));
  ASSERT_EQ(flat.code, 0) << flat.out;
  std::vector<std::string> flatNames = Entries(dir_ / "flat");
  EXPECT_EQ(flatNames.size(), GetParam().folders ? 4u : 3u);
  EXPECT_TRUE(std::find(flatNames.begin(), flatNames.end(), "sub/") == flatNames.end());
  if (GetParam().folders) {
    EXPECT_EQ(ReadFile(dir_ / "flat/Deep.Txt"), "deep\r\n");
  }
}

TEST_P(ArchiveRoundTrip, DeletesMembersIgnoringCase) {
  ASSERT_EQ(Create().code, 0);
  RunResult del = RunIn(dir_.Path(), With(GetParam().remove, {archive_, "readme"}));
  EXPECT_EQ(del.code, 0) << del.out;
  std::vector<std::string> left = Expected();
  left.erase(std::find(left.begin(), left.end(), "README"));
  EXPECT_EQ(ListWithLsar(archive_).names, left);

  if (GetParam().folders) {
    RunResult deep = RunIn(dir_.Path(), With(GetParam().remove, {archive_, "SUB\\DEEP.TXT"}));
    EXPECT_EQ(deep.code, 0) << deep.out;
    left.pop_back();
    EXPECT_EQ(ListWithLsar(archive_).names, left);
  }

  // A member that is not there is a failure, and the archive stays as it is.
  RunResult missing = RunIn(dir_.Path(), With(GetParam().remove, {archive_, "ADVERT.TXT"}));
  EXPECT_NE(missing.code, 0);
  EXPECT_EQ(ListWithLsar(archive_).names, left);
}

TEST_P(ArchiveRoundTrip, AddsSingleFilesToAnExistingArchive) {
  ASSERT_EQ(Create().code, 0);
  WriteFile(dir_ / "desc/DESC.SDI", "A fine upload\r\n");
  WriteFile(dir_ / "desc/sub/DESC.SDI", "not this one\r\n");
  RunResult add = RunIn(dir_ / "desc", With(GetParam().create, {archive_, "DESC.SDI"}));
  ASSERT_EQ(add.code, 0) << add.out;
  std::vector<std::string> names = Expected();
  names.push_back("DESC.SDI");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(ListWithLsar(archive_).names, names);

  // Nothing to add is a failure.
  EXPECT_NE(RunIn(dir_ / "desc", With(GetParam().create, {archive_, "NOFILE.TXT"})).code, 0);
}

TEST_P(ArchiveRoundTrip, DamagedOrMissingArchivesFail) {
  ASSERT_EQ(Create().code, 0);
  std::string bytes = ReadFile(archive_);
  WriteFile(dir_ / "cut.bin", bytes.substr(0, bytes.size() / 2));
  WriteFile(dir_ / "junk.bin", std::string(400, 'J'));
  for (const char* bad : {"cut.bin", "junk.bin", "missing.bin"}) {
    RunResult r = RunIn(dir_.Path(), With(GetParam().extractPaths, {dir_ / bad, dir_ / "out/"}));
    EXPECT_NE(r.code, 0) << bad << ": " << r.out;
    EXPECT_TRUE(Entries(dir_ / "out").empty()) << bad;
  }
  EXPECT_NE(RunIn(dir_.Path(), With(GetParam().remove, {dir_ / "junk.bin", "README"})).code, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, ArchiveRoundTrip, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<Format>& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// The board runs ZOO.EXE with the work folder current and no destination.
TEST(ArchiveZoo, ExtractsIntoTheCurrentFolder) {
  TempFolder dir;
  // unar, which does the work, reads a ZIP file as well as a ZOO file.
  WriteFile(dir / "UP.ZOO", BuildZip({{"README", "r"}, {"sub/a.txt", "a"}}));
  toolkit::MakeFolders(dir / "work");
  RunResult r = RunIn(dir / "work", {Exe("ZOO.EXE"), "e", dir / "UP.ZOO"});
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(Entries(dir / "work"), (std::vector<std::string>{"README", "sub/", "sub/a.txt"}));
}

}  // namespace
