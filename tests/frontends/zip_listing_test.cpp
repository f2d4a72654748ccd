// The in-process ZIP lister: it must see what unzip will write (names from
// the central directory, byte for byte, with their kinds and sizes), mark
// members whose headers disagree, refuse damaged archives, and leave the
// forms it does not read to the universal lister.

#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "frontends/lib/exit_codes.h"
#include "frontends/lib/zip_listing.h"

using namespace archive_test;
using toolkit::ArchiveMember;
using toolkit::ZipDirectory;

namespace {

ZipDirectory Read(const std::string& path, std::vector<ArchiveMember>& members, std::string& error) {
  return toolkit::ReadZipDirectory(path, members, error);
}

TEST(ZipListing, ReadsNamesKindsAndSizesFromTheCentralDirectory) {
  TempFolder dir;
  const std::string dosName = "\x82T\xE9.TXT";  // code page 437 bytes, no UTF-8 flag
  WriteFile(dir / "KINDS.ZIP",
            BuildZip({{"a.txt", "12345"},
                      {"sub/", ""},
                      {"sub/b.bin", std::string(300, 'b')},
                      {"lnk", "/etc", true},
                      {"tty", "", false, 020644},
                      {"fifo", "", false, 010644},
                      {dosName, "x"}},
                     {}, "an archive comment\r\n"));
  std::vector<ArchiveMember> m;
  std::string error;
  ASSERT_EQ(Read(dir / "KINDS.ZIP", m, error), ZipDirectory::Listed) << error;
  ASSERT_EQ(m.size(), 7u);
  struct Expect {
    const char* name;
    uint64_t size;
    bool directory, link, special;
  } expected[] = {{"a.txt", 5, false, false, false}, {"sub/", 0, true, false, false},
                  {"sub/b.bin", 300, false, false, false}, {"lnk", 4, false, true, false},
                  {"tty", 0, false, false, true}, {"fifo", 0, false, false, true}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(m[i].name, expected[i].name);
    EXPECT_EQ(m[i].size, expected[i].size);
    EXPECT_EQ(m[i].directory, expected[i].directory);
    EXPECT_EQ(m[i].link, expected[i].link);
    EXPECT_EQ(m[i].special, expected[i].special);
  }
  EXPECT_EQ(m[6].name, dosName);

  // The listing agrees with what unzip writes.
  ASSERT_EQ(Read(dir / "KINDS.ZIP", m, error), ZipDirectory::Listed);
  WriteFile(dir / "REAL/a.txt", "aaa");
  WriteFile(dir / "REAL/SUB/B.TXT", std::string(5000, 'b'));
  ASSERT_EQ(RunIn(dir / "REAL", {"zip", "-q", "-r", dir / "REAL.ZIP", "a.txt", "SUB"}).code, 0);
  ASSERT_EQ(Read(dir / "REAL.ZIP", m, error), ZipDirectory::Listed) << error;
  std::vector<std::string> names;
  for (const ArchiveMember& a : m) names.push_back(a.name + (a.directory ? "" : ":" + std::to_string(a.size)));
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt:3", "SUB/", "SUB/B.TXT:5000"}));
}

TEST(ZipListing, RefusesDamagedArchives) {
  TempFolder dir;
  const std::string good = BuildZip({{"a.txt", "hello"}, {"b.txt", "world"}});
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      // The central directory's first entry loses its signature.
      {"central entry broken", [&] {
         std::string b = good;
         b[b.find("PK\x01\x02")] = 'X';
         return b;
       }()},
      // The end record counts three members, the table holds two.
      {"entries missing", [&] {
         std::string b = good;
         size_t end = b.rfind("PK\x05\x06");
         b[end + 8] = b[end + 10] = 3;
         return b;
       }()},
      // The first member's local header is overwritten.
      {"local header missing", "XXXX" + good.substr(4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir / "BAD.ZIP", c.bytes);
    std::vector<ArchiveMember> m;
    std::string error;
    EXPECT_EQ(Read(dir / "BAD.ZIP", m, error), ZipDirectory::Damaged);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(m.empty());
    EXPECT_FALSE(toolkit::ListZipArchive(dir / "BAD.ZIP", m, error));
  }
}

TEST(ZipListing, MarksMembersNamedOtherwiseInTheirLocalHeader) {
  TempFolder dir;
  WriteFile(dir / "TWO.ZIP", BuildZip({{"same.txt", "x"},
                                       {"../x", "data", false, 0, "abc/x"},
                                       {"a.txt", "data", false, 0, "a.txt2"},
                                       {"b.txt", "data", false, 0, "B.TXT"}}));
  std::vector<ArchiveMember> m;
  std::string error;
  ASSERT_EQ(Read(dir / "TWO.ZIP", m, error), ZipDirectory::Listed) << error;
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[1].name, "../x");  // unzip's name, not the innocent local one
  EXPECT_FALSE(m[0].disguised);
  EXPECT_TRUE(m[1].disguised);
  EXPECT_TRUE(m[2].disguised);
  EXPECT_TRUE(m[3].disguised);
}

TEST(ZipListing, LeavesOtherFormsToTheUniversalLister) {
  TempFolder dir;
  // A self-extractor's stub ahead of the archive, and no ZIP at all.
  WriteFile(dir / "SFX.ZIP", BuildZip({{"inside.txt", "data"}}, std::string(100, 'M')));
  WriteFile(dir / "NOT.ZIP", "just text, no archive");
  std::vector<ArchiveMember> m;
  std::string error;
  EXPECT_EQ(Read(dir / "SFX.ZIP", m, error), ZipDirectory::Unsupported);
  EXPECT_EQ(Read(dir / "NOT.ZIP", m, error), ZipDirectory::Unsupported);
  EXPECT_FALSE(toolkit::ListZipArchive(dir / "NOT.ZIP", m, error));
  EXPECT_FALSE(error.empty());
}

TEST(ZipListing, PkunzipRefusesADisguisedMemberAndWritesNothing) {
  TempFolder dir;
  for (const char* central : {"../../x", "b.txt"}) {
    SCOPED_TRACE(central);
    WriteFile(dir / "deep/TWO.ZIP", BuildZip({{"ok.txt", "fine"}, {central, "climbed", false, 0, "abc/d/x"}}));
    RunResult r = RunIn(dir.Path(), {Exe("PKUNZIP.EXE"), "-do", dir / "deep/TWO.ZIP", dir / "deep/dest/"});
    EXPECT_EQ(r.code, toolkit::kExitRefused) << r.out;
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"deep/", "deep/TWO.ZIP"})) << r.out;
  }
}

}  // namespace
