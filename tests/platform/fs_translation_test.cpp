// Drive map and translation between host and DOS paths.
#include <sys/wait.h>

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "fs_fixture.h"

namespace fs_test {
namespace {

using namespace platform;

using DriveMapTest = FsTest;
using DosToHostTest = FsTest;
using HostToDosTest = FsTest;

TEST_F(DriveMapTest, LongestPrefixWinsAndUnmappedLettersAreInvalid) {
  stdfs::create_directories(C("sub/inner"));
  stdfs::create_symlink(root_ / "c", root_ / "link");
  // Folders with and without a trailing slash, and one reached through a link.
  SetDriveMap("c=" + C("") + ";D=" + C("sub") + "/;E=" + (root_ / "link").string() + "; bogus;Z=");
  EXPECT_EQ(DriveRoot('C'), (root_ / "c").string());
  EXPECT_EQ(DriveRoot('d'), C("sub"));
  EXPECT_EQ(DriveRoot('E'), (root_ / "c").string());  // resolved
  EXPECT_EQ(DriveRoot('Z'), "");
  EXPECT_EQ(GetDriveClass('D'), DriveClass::HardDisk);
  EXPECT_EQ(GetDriveClass('Q'), DriveClass::Invalid);
  int64_t freeBytes = -1;
  EXPECT_EQ(DriveFreeSpace('D', freeBytes), DosOk);
  EXPECT_GT(freeBytes, 0);
  EXPECT_EQ(DriveFreeSpace('Q', freeBytes), DosInvalidDrive);

  std::string dos;
  ASSERT_TRUE(HostToDos(C("sub/inner/x.txt"), dos));
  EXPECT_EQ(dos, "D:\\INNER\\X.TXT");
  ASSERT_TRUE(HostToDos(C("subway"), dos));  // a prefix by text only
  EXPECT_EQ(dos, "C:\\SUBWAY");
  ASSERT_TRUE(HostToDos(C("sub"), dos));
  EXPECT_EQ(dos, "D:\\");
  EXPECT_FALSE(HostToDos(root_.string() + "/elsewhere", dos));

  std::string host;
  EXPECT_EQ(DosToHost("Q:\\X", host), DosInvalidDrive);
  EXPECT_EQ(DosToHost("Z:\\X", host), DosInvalidDrive);
  ASSERT_EQ(DosToHost("D:\\INNER", host), DosOk);
  EXPECT_EQ(host, C("sub/inner"));
}

TEST_F(DosToHostTest, FormsOfDosPaths) {
  Write(C("bbs/Uploads/foo.zip"), "z");
  Write(C("bbs/Upload.lst"), "l");
  Write(C("bbs/trail"), "t");
  stdfs::create_directories(root_ / "d" / "work");
  ASSERT_EQ(ChangeDirectory("C:\\BBS"), DosOk);
  EXPECT_EQ(CurrentDirectory(), "C:\\BBS");

  struct Case {
    const char* dos;
    std::string host;
  };
  const std::string d = (root_ / "d").string();
  const Case cases[] = {
      {"C:\\BBS\\UPLOADS\\FOO.ZIP", C("bbs/Uploads/foo.zip")},
      {"c:/bbs/uploads/Foo.Zip", C("bbs/Uploads/foo.zip")},
      {"C:\\\\BBS\\.\\UPLOADS\\", C("bbs/Uploads")},
      {"\\BBS\\UPLOAD.LST", C("bbs/Upload.lst")},  // current drive's root
      {"UPLOADS\\FOO.ZIP", C("bbs/Uploads/foo.zip")},  // current directory
      {"C:UPLOADS", C("bbs/Uploads")},  // drive-relative on the current drive
      {"D:WORK", d + "/work"},          // another drive: from its root
      {"D:", d},
      {"C:\\", C("").substr(0, C("").size() - 1)},
      {"C:\\BBS\\TRAIL.", C("bbs/trail")},  // DOS drops a trailing dot
      // Missing components are kept as spelled below the matched ones.
      {"C:\\BBS\\UPLOADS\\New\\Deep\\File.Txt", C("bbs/Uploads/New/Deep/File.Txt")},
      // ".." never climbs above the drive's folder.
      {"C:\\..\\..\\ETC\\PASSWD", C("ETC/PASSWD")},
      {"..\\..\\..\\..\\BBS", C("bbs")},
      {"D:\\WORK\\..\\..\\..", d},
      {"UPLOADS\\..\\UPLOAD.LST", C("bbs/Upload.lst")},
  };
  for (const auto& c : cases) {
    std::string host;
    ASSERT_EQ(DosToHost(c.dos, host), DosOk) << c.dos;
    EXPECT_EQ(host, c.host) << c.dos;
  }
}

TEST_F(DosToHostTest, ExactSpellingWinsOverCaseInsensitiveMatch) {
  Write(C("Data/readme"), "1");
  Write(C("data/readme"), "2");
  Write(C("DATA/readme"), "3");
  std::string host;
  ASSERT_EQ(DosToHost("C:\\data\\README", host), DosOk);
  EXPECT_EQ(host, C("data/readme"));
  ASSERT_EQ(DosToHost("C:\\DATA\\README", host), DosOk);
  EXPECT_EQ(host, C("DATA/readme"));
  ASSERT_EQ(DosToHost("C:\\dAtA\\README", host), DosOk);  // the upper-case one holds DATA
  EXPECT_EQ(host, C("DATA/readme"));
}
// VELTRANE_DRIVES and TMPDIR as a test sets them, put back afterwards.
class DriveMapEnvTest : public FsTest {
 protected:
  void SetUp() override {
    FsTest::SetUp();
    for (const char* name : {"VELTRANE_DRIVES", "TMPDIR"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1); else unsetenv(name.c_str());
    }
    FsTest::TearDown();
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DriveMapEnvTest, WithoutAMapWorkFoldersGoToTheTemporaryFolder) {
  stdfs::create_directories(root_ / "tmp");
  unsetenv("VELTRANE_DRIVES");
  setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
  ReloadDriveMap();
  EXPECT_EQ(DriveMapFault(), "");
  EXPECT_EQ(DriveRoot('C'), "/");
  EXPECT_EQ(DriveRoot('W'), (root_ / "tmp").string());
  EXPECT_EQ(DefaultWorkDrive(), 'W');
  // A TMPDIR that is no folder: the system's folder for lasting temporary files.
  setenv("TMPDIR", "relative/tmp", 1);
  ReloadDriveMap();
  EXPECT_EQ(DriveRoot('W'), "/var/tmp");
  // A map of the sysop's is taken as it is.
  setenv("VELTRANE_DRIVES", ("C=" + C("")).c_str(), 1);
  ReloadDriveMap();
  EXPECT_EQ(DriveRoot('W'), "");
  EXPECT_EQ(DefaultWorkDrive(), '\0');
}

TEST_F(DriveMapEnvTest, EveryBadEntryIsAFaultThatNamesIt) {
  struct Case {
    const char* map;
    const char* fault;  // "" for a sound map
  };
  const Case cases[] = {
      {"C=/srv/bbs/c;D=/srv/bbs/d;", ""},
      {";;C=/srv/bbs/c", ""},
      {"=/tmp", "the entry \"=/tmp\" is not a drive letter, \"=\" and a folder"},
      {"CC=/x", "the entry \"CC=/x\" is not a drive letter, \"=\" and a folder"},
      {"1=/x", "the entry \"1=/x\" is not a drive letter, \"=\" and a folder"},
      {"C:/x", "the entry \"C:/x\" is not a drive letter, \"=\" and a folder"},
      {"C=relative", "the entry \"C=relative\" names no absolute folder"},
      {"C=", "the entry \"C=\" names no folder"},
      {" C = /x ", "the entry \" C = /x \" has blanks around it"},
      {"C=/a; D=/b", "the entry \" D=/b\" has blanks around it"},
      {"C=/a;c=/b", "the entry \"c=/b\" maps drive C: a second time"},
      {"C=/a;X;Y", "the entry \"X\" is not a drive letter"},  // the first bad entry
  };
  for (const auto& c : cases) {
    setenv("VELTRANE_DRIVES", c.map, 1);
    ReloadDriveMap();
    const std::string fault = DriveMapFault();
    if (std::string(c.fault).empty()) {
      EXPECT_EQ(fault, "") << c.map;
    } else {
      EXPECT_EQ(fault.rfind("VELTRANE_DRIVES: ", 0), 0u) << fault;
      EXPECT_NE(fault.find(c.fault), std::string::npos) << c.map << " -> " << fault;
    }
  }
}

TEST_F(DosToHostTest, DeepPathCreatedComponentByComponent) {
  stdfs::create_directories(C("Bbs/Files"));
  const char* const steps[] = {"C:\\BBS\\FILES\\Area1", "C:\\BBS\\FILES\\AREA1\\Sub", "C:\\bbs\\files\\area1\\SUB\\x"};
  for (const char* step : steps) ASSERT_EQ(MakeDirectory(step), DosOk) << step;
  EXPECT_TRUE(stdfs::is_directory(C("Bbs/Files/Area1/Sub/x")));
  EXPECT_EQ(MakeDirectory("C:\\BBS\\FILES\\AREA1"), DosAccessDenied);  // exists
  EXPECT_EQ(MakeDirectory("C:\\BBS\\NOPE\\DEEPER"), DosPathNotFound);  // one level at a time

  DosFile f;
  ASSERT_EQ(f.Create("C:\\BBS\\FILES\\AREA1\\SUB\\X\\NEW.TXT"), DosOk);
  ASSERT_EQ(f.Close(), DosOk);
  EXPECT_TRUE(stdfs::exists(C("Bbs/Files/Area1/Sub/x/NEW.TXT")));

  std::string dos;
  ASSERT_TRUE(HostToDos(C("Bbs/Files/Area1/Sub/x/NEW.TXT"), dos));
  EXPECT_EQ(dos, "C:\\BBS\\FILES\\AREA1\\SUB\\X\\NEW.TXT");
}

TEST_F(HostToDosTest, RelativeAndNamedThroughDosNames) {
  Write(C("bbs/Mixed.Case.txt"), "m");
  Write(C("bbs/with blank.txt"), "b");
  stdfs::current_path(C("bbs"));
  std::string dos;
  ASSERT_TRUE(HostToDos("Mixed.Case.txt", dos));
  EXPECT_EQ(dos, "C:\\BBS\\MIXED.CASE.TXT");
  ASSERT_TRUE(HostToDos("./../bbs/", dos));
  EXPECT_EQ(dos, "C:\\BBS");
  ASSERT_TRUE(HostToDos(C("bbs/with blank.txt"), dos));
  EXPECT_EQ(dos.find(' '), std::string::npos) << dos;
  std::string host;
  ASSERT_EQ(DosToHost(dos, host), DosOk);
  EXPECT_EQ(host, C("bbs/with blank.txt"));
  ASSERT_TRUE(HostToDos(C("bbs/not yet.txt"), dos));  // missing names get DOS names too
  EXPECT_EQ(dos.find(' '), std::string::npos) << dos;
}

TEST_F(HostToDosTest, NameNotThereYetIsCreatedAsGiven) {
  struct Case {
    const char* given;    // below C's folder, not there yet
    const char* already;  // a file beside it, or ""
    const char* dos;      // its DOS path ("" when it has an alias)
  };
  const Case cases[] = {
      {"logs/upload.log", "", "C:\\LOGS\\UPLOAD.LOG"},
      {"new folder/Deeper/upload.log", "", ""},          // folders not there either
      {"beside/upload.log", "beside/UPLOAD.LOG", ""},   // the upper-case name is another file
      {"blank/my log.txt", "", ""},
  };
  for (const auto& c : cases) {
    if (*c.already) Write(C(c.already), "other");
    std::string dos;
    ASSERT_TRUE(HostToDos(C(c.given), dos)) << c.given;
    if (*c.dos) {
      EXPECT_EQ(dos, c.dos);
    }
    EXPECT_EQ(dos.find(' '), std::string::npos) << dos;
    // The program makes the folders and the file by their DOS names.
    const std::string dosDir = dos.substr(0, dos.rfind('\\'));
    for (size_t at = dos.find('\\', 3); at != std::string::npos && at <= dosDir.size(); at = dos.find('\\', at + 1))
      (void)MakeDirectory(dos.substr(0, at));  // a level that exists already is no failure
    DosFile f;
    ASSERT_EQ(f.Create(dos), DosOk) << dos;
    ASSERT_EQ(f.Close(), DosOk);
    EXPECT_TRUE(stdfs::is_regular_file(C(c.given))) << c.given << " as " << dos;
    if (*c.already) {
      EXPECT_EQ(Read(C(c.already)), "other");
    }
    // Now that it is there, the same host path gives the same DOS path and back.
    std::string again, host;
    ASSERT_TRUE(HostToDos(C(c.given), again));
    EXPECT_EQ(again, dos) << c.given;
    ASSERT_EQ(DosToHost(dos, host), DosOk);
    EXPECT_EQ(host, C(c.given));
  }
}

TEST_F(HostToDosTest, CommandLinePathsInEitherForm) {
  Write(C("bbs/up/file.zip"), "z");
  ASSERT_EQ(ChangeDirectory("C:\\BBS"), DosOk);
  struct Case {
    const char* given;
    const char* dos;
  };
  const Case cases[] = {
      {"up/file.zip", "C:\\BBS\\UP\\FILE.ZIP"},
      {"UP\\FILE.ZIP", "C:\\BBS\\UP\\FILE.ZIP"},
      {"c:\\bbs\\up\\*.zip", "C:\\BBS\\UP\\*.ZIP"},
      {"d:x.txt", "D:\\X.TXT"},
      {"..\\..", "C:\\"},
  };
  for (const auto& c : cases) {
    std::string dos;
    ASSERT_TRUE(ToDosPath(c.given, dos)) << c.given;
    EXPECT_EQ(dos, c.dos) << c.given;
  }
  std::string dos;
  ASSERT_TRUE(ToDosPath(C("bbs/up"), dos));
  EXPECT_EQ(dos, "C:\\BBS\\UP");
  EXPECT_FALSE(ToDosPath("Q:\\X", dos));
}

TEST_F(HostToDosTest, CurrentAndOwnExecutableDirectories) {
  stdfs::create_directories(C("a/b"));
  EXPECT_EQ(ChangeDirectory("C:\\A\\B"), DosOk);
  EXPECT_EQ(CurrentDirectory(), "C:\\A\\B");
  EXPECT_EQ(ChangeDirectory("\\"), DosOk);
  EXPECT_EQ(CurrentDirectory(), "C:\\");
  EXPECT_EQ(ChangeDirectory("C:\\MISSING"), DosPathNotFound);
  EXPECT_EQ(ChangeDirectory("Q:\\"), DosInvalidDrive);
  EXPECT_EQ(CurrentDirectory(), "C:\\");

  // Started outside every drive: the first drive's root.
  stdfs::current_path(root_);
  EXPECT_EQ(CurrentDirectory(), "C:\\");

  SetDriveMap("X=" + std::string(VELTRANE_BINARY_DIR) + "/tests");
  EXPECT_EQ(OwnExecutablePath(), "X:\\TEST_PLATFORM");
}

}  // namespace
}  // namespace fs_test

namespace fs_test {
namespace {

// The map the program starts with comes from VELTRANE_DRIVES; a child copy
// of this test program checks it, as the map is read once per process.
TEST(DriveMapEnvironment, ReadFromTheEnvironmentOrCDriveOnRootAndWorkDriveOnTemp) {
  if (const char* want = std::getenv("VT_FS_EXPECT")) {
    // In the child: "C|D|W" folders as the map should give them.
    std::string expect = want;
    std::string got = platform::DriveRoot('C') + "|" + platform::DriveRoot('D') + "|" + platform::DriveRoot('W');
    EXPECT_EQ(got, expect);
    return;
  }
  std::string tmp = std::filesystem::canonical(::testing::TempDir()).string();
  auto runChild = [&tmp](const char* drives, const std::string& expect) {
    pid_t pid = fork();
    if (pid == 0) {
      setenv("TMPDIR", tmp.c_str(), 1);
      if (drives != nullptr) {
        setenv("VELTRANE_DRIVES", drives, 1);
      } else {
        unsetenv("VELTRANE_DRIVES");
      }
      setenv("VT_FS_EXPECT", expect.c_str(), 1);
      execl("/proc/self/exe", "test_platform", "--gtest_filter=DriveMapEnvironment.*", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(runChild(nullptr, "/||" + tmp), 0);
  EXPECT_EQ(runChild("", "/||" + tmp), 0);
  EXPECT_EQ(runChild(("C=/;w=" + tmp + "/").c_str(), "/||" + tmp), 0);
}

}  // namespace
}  // namespace fs_test
