// DOS names of host folders: upper case, aliases, collisions, round trips.
#include <algorithm>
#include <cctype>
#include <regex>
#include <set>

#include "fs_fixture.h"
#include "platform/dos_names.h"

namespace fs_test {
namespace {

using namespace platform;
using names::AssignDosNames;

// Matches a whole alias: one to six characters from the class, '~', a number, then optionally a
// dot and one to three characters, as in MYFILE~1.TXT or _~1.
const std::regex kAlias("[A-Z0-9_~!#$%&'()@^`{}-]{1,6}~[0-9]+(\\.[A-Z0-9_~!#$%&'()@^`{}-]{1,3})?");

// Names are assigned for the whole list at once, since a name's DOS form can depend on the names
// beside it; the answer is the one at host's index, so host must be one of hosts.
std::string DosOf(const std::vector<std::string>& hosts, const std::string& host) {
  std::vector<std::string> dos = AssignDosNames(hosts);
  auto it = std::find(hosts.begin(), hosts.end(), host);
  return dos[static_cast<size_t>(it - hosts.begin())];
}

bool IsAlias(const std::string& dos) { return std::regex_match(dos, kAlias); }

// Names that DOS can hold are only upper-cased, never cut to 8.3: a twelve-letter base and a
// nine-letter extension stay whole.
TEST(DosNames, PlainNamesAreUpperCasedWhateverTheirLength) {
  EXPECT_EQ(DosOf({"readme.md"}, "readme.md"), "README.MD");
  EXPECT_EQ(DosOf({"VeryLongName.extension"}, "VeryLongName.extension"), "VERYLONGNAME.EXTENSION");
  EXPECT_EQ(DosOf({"a.tar.gz"}, "a.tar.gz"), "A.TAR.GZ");
  EXPECT_EQ(DosOf({".profile"}, ".profile"), ".PROFILE");
  EXPECT_EQ(DosOf({"caf\xc3\xa9"}, "caf\xc3\xa9"), "CAF\xc3\xa9");  // bytes above 127 are DOS characters
}

TEST(DosNames, NamesDosCannotHoldGetAliases) {
  struct Case {
    const char* host;
    const char* prefix;  // the alias up to '~'
    const char* ext;     // what follows the number
  };
  // Blanks and characters DOS cannot hold are dropped, the base is cut to six characters and the
  // extension to three: "holiday pictures.jpeg" gives HOLIDA~n.JPE, and "  ", left with nothing,
  // becomes "_".
  const Case cases[] = {
      {"My File.txt", "MYFILE~", ".TXT"},
      {"a+b.zip", "AB~", ".ZIP"},
      {"holiday pictures.jpeg", "HOLIDA~", ".JPE"},
      {"tab\there", "TABHER~", ""},
      {"q?[x]|y", "QXY~", ""},
      {"  ", "_~", ""},
      {"x.t t", "X~", ".TT"},
      {"semi;colon.d;at", "SEMICO~", ".DAT"},
  };
  for (const auto& c : cases) {
    std::string dos = DosOf({c.host}, c.host);
    EXPECT_TRUE(IsAlias(dos)) << c.host << " -> " << dos;
    EXPECT_EQ(dos.rfind(c.prefix, 0), 0u) << c.host << " -> " << dos;
    // Skips the '~' and one digit, so a one-digit number is assumed: MYFILE~1.TXT leaves ".TXT",
    // and TABHER~1 leaves "".
    std::string ext = dos.substr(dos.find('~') + 2);
    EXPECT_EQ(ext, c.ext) << c.host << " -> " << dos;
  }
}

TEST(DosNames, CaseCollisions) {
  struct Case {
    std::vector<std::string> hosts;
    std::string keeper;  // the one that keeps the upper-case name
  };
  // The exact upper-case spelling keeps FOO.TXT when it is present; otherwise the first in byte
  // order does, as 'F' sorts before 'f', and every other spelling gets a FOO~ alias.
  const Case cases[] = {
      {{"foo.txt", "FOO.TXT"}, "FOO.TXT"},
      {{"FOO.TXT", "foo.txt"}, "FOO.TXT"},
      {{"foo.txt", "Foo.txt"}, "Foo.txt"},  // first in byte order
      {{"foo.txt", "fOO.txt", "Foo.txt", "FOO.TXT"}, "FOO.TXT"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> dos = AssignDosNames(c.hosts);
    for (size_t i = 0; i < c.hosts.size(); ++i) {
      if (c.hosts[i] == c.keeper) {
        EXPECT_EQ(dos[i], "FOO.TXT");
      } else {
        EXPECT_TRUE(IsAlias(dos[i])) << dos[i];
        EXPECT_EQ(dos[i].rfind("FOO~", 0), 0u) << dos[i];
      }
    }
    EXPECT_EQ(std::set<std::string>(dos.begin(), dos.end()).size(), dos.size());
  }
}

TEST(DosNames, AliasesAreUniqueStableAndAvoidExistingNames) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 30; ++i) hosts.push_back("my file " + std::to_string(i) + ".txt");
  std::vector<std::string> dos = AssignDosNames(hosts);
  EXPECT_EQ(std::set<std::string>(dos.begin(), dos.end()).size(), dos.size());
  for (const auto& d : dos) {
    EXPECT_TRUE(IsAlias(d)) << d;
    // With a two-digit number and ".TXT", the part before '~' can have at most 12 - 3 - 4 = 5
    // characters.
    EXPECT_LE(d.size(), 12u) << d;  // fits 8.3 even with two-digit numbers
  }

  // The same in any order and beside unrelated names.
  std::vector<std::string> reversed(hosts.rbegin(), hosts.rend());
  reversed.push_back("other.txt");
  reversed.push_back("zz top.mp3");
  std::vector<std::string> dos2 = AssignDosNames(reversed);
  // Name i of hosts sits at 29 - i in reversed, so each name keeps its alias whatever the order
  // and whatever names are added.
  for (size_t i = 0; i < hosts.size(); ++i) EXPECT_EQ(dos2[hosts.size() - 1 - i], dos[i]);

  // A plain name spelled like the alias takes it; the alias moves on.
  std::string alias = DosOf({"my file.txt"}, "my file.txt");
  // The alias in lower case is a plain name whose upper-case form is that very alias, so it takes
  // the alias and "my file.txt" must get another number.
  std::string lower = alias;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char ch) { return static_cast<char>(std::tolower(ch)); });
  std::vector<std::string> both = {"my file.txt", lower};
  std::vector<std::string> dos3 = AssignDosNames(both);
  EXPECT_EQ(dos3[1], alias);
  EXPECT_NE(dos3[0], alias);
  EXPECT_TRUE(IsAlias(dos3[0]));
}

using FolderNamesTest = FsTest;

// The list holds case twins (foo.txt and FOO.TXT, bar.txt and Bar.txt, My File.txt and my
// file.txt), a control byte, and names with blanks or '+'.
TEST_F(FolderNamesTest, EveryEntryRoundTripsAndOpensThroughItsDosName) {
  const std::vector<std::string> hosts = {
      "My File.txt", "foo.txt", "FOO.TXT", "bar.txt", "Bar.txt", "a+b.zip", "ctl\x01name",
      "plain.dat",   ".hidden", "Long Name With Blanks.extension", "my file.txt"};
  for (const auto& h : hosts) Write(C("area/" + h), "content of " + h);

  std::vector<DirEntry> found;
  ASSERT_EQ(FindFiles("C:\\AREA\\*.*", AttrAnyFile, found), DosOk);
  ASSERT_EQ(found.size(), hosts.size());
  std::set<std::string> hostsSeen;
  for (const auto& e : found) {
    EXPECT_EQ(e.name.find_first_of(" \x01+"), std::string::npos) << e.name;
    std::string dosPath = "C:\\AREA\\" + e.name;
    std::string host;
    ASSERT_EQ(DosToHost(dosPath, host), DosOk);
    hostsSeen.insert(stdfs::path(host).filename().string());
    std::string back;
    ASSERT_TRUE(HostToDos(host, back));
    EXPECT_EQ(back, dosPath);

    DosFile f;
    ASSERT_EQ(f.Open(dosPath, OpenMode::Read), DosOk) << dosPath;
    char buf[128] = {};
    size_t got = 0;
    ASSERT_EQ(f.Read(buf, sizeof buf, got), DosOk);
    // The content names its host file, so it shows that the DOS name opened this file and not its
    // case twin.
    EXPECT_EQ(std::string(buf, got), "content of " + stdfs::path(host).filename().string());
  }
  EXPECT_EQ(hostsSeen, std::set<std::string>(hosts.begin(), hosts.end()));
}

TEST_F(FolderNamesTest, AliasedFolderInTheMiddleOfAPath) {
  Write(C("Program Files/Tool/run.cfg"), "cfg");
  std::string dos;
  ASSERT_TRUE(HostToDos(C("Program Files/Tool/run.cfg"), dos));
  EXPECT_EQ(dos.find(' '), std::string::npos);
  EXPECT_EQ(dos.substr(dos.size() - 13), "\\TOOL\\RUN.CFG");
  EXPECT_TRUE(FileExists(dos));
  int64_t size = 0;
  ASSERT_EQ(GetFileSize(dos, size), DosOk);
  EXPECT_EQ(size, 3);
}

// The look-ups that skip working out the folder's DOS names must answer as
// the whole listing does: every entry's DOS name, and for each component
// the exact host name, else the DOS name ignoring case, else the host name
// ignoring case.
TEST_F(FolderNamesTest, QuickLookUpsAgreeWithTheWholeListing) {
  // FOO~1.TXT and MY~2 are real names shaped like aliases, and "..." and "dot." end in dots, so
  // the quick look-ups meet the cases the listing has to handle.
  const std::vector<std::string> hosts = {"foo.txt", "FOO.TXT",  "Foo.Txt",  "bar.txt", "Bar.txt", "baz.txt",
                                          "QUX.TXT", "FOO~1.TXT", "my file", "MY~2",    "...",     "dot."};
  for (const auto& h : hosts) Write(C("area/" + h), h);
  const std::string dir = C("area");
  std::vector<names::FolderName> listing;
  ASSERT_TRUE(names::ListFolder(dir, listing));
  // The three tiers are tried in order over the whole listing, so an exact host spelling wins over
  // a DOS name that matches only when case is ignored.
  auto expected = [&](const std::string& component) -> std::string {
    for (const auto& e : listing)
      if (e.host == component) return e.host;
    for (const auto& e : listing)
      if (names::EqualNoCase(e.dos, component)) return e.host;
    for (const auto& e : listing)
      if (names::EqualNoCase(e.host, component)) return e.host;
    return "(none)";
  };
  std::vector<std::string> components = {"NOPE.TXT", "nope.txt", "FOO~9.TXT", "foo~1.txt", "BAZ.TXT", "qux.txt", "MY FILE"};
  for (const auto& e : listing) {
    EXPECT_EQ(names::DosNameIn(dir, e.host), e.dos) << e.host;
    // Each entry adds its host name, its DOS name, its host name upper-cased, and a run of blanks
    // as long as its DOS name, which no entry here is spelled as.
    for (const std::string& c : {e.host, e.dos, names::Upper(e.host), std::string(e.dos.size(), ' ')}) components.push_back(c);
    std::string lower = e.dos;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    components.push_back(lower);
  }
  for (const auto& c : components) {
    std::string found;
    EXPECT_EQ(names::HostNameIn(dir, c, found) ? found : "(none)", expected(c)) << c;
  }
  // A name not there yet gets the DOS name it will have once created.
  EXPECT_EQ(names::DosNameIn(dir, "new.txt"), "NEW.TXT");
  EXPECT_NE(names::DosNameIn(dir, "bAr.txt"), "BAR.TXT");  // Bar.txt keeps that one
}

}  // namespace
}  // namespace fs_test
