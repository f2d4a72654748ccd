// The built program's first start: a copy of the executable, run as a child
// on a drive mapped onto a temporary folder, fills in its installation
// defaults and stores them inside itself.
#include <algorithm>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "config/config_block.h"
#include "config/config_codec.h"
#include "config/config_store.h"
#include "test_folder.h"

namespace {

using namespace config_test;

struct ChildResult {
  int exitCode = -1;
  std::string output;  // standard output and error
};

// Runs program in cwd with the drive map; the child's output through a pipe.
ChildResult RunProgram(const fs::path& program, const fs::path& cwd, const std::string& drives) {
  int pipeFds[2];
  EXPECT_EQ(::pipe(pipeFds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], 1);
    ::dup2(pipeFds[1], 2);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::setenv("VELTRANE_DRIVES", drives.c_str(), 1);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    // A name that matches nothing: the start-up runs whole and no run screen
    // waits for a terminal.
    ::execl(program.c_str(), program.c_str(), "NOTHERE.ZIP", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  ChildResult r;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::vector<uint8_t> MarkerBytes() {
  auto m = config::ConfigMarker();
  return {m.begin(), m.end()};
}

// The record in the block at the marker nearest the end of the file.
config::ConfigRecord StoredRecord(const std::vector<uint8_t>& exe) {
  auto hits = FindAll(exe, MarkerBytes());
  EXPECT_FALSE(hits.empty());
  config::ConfigBlock block{};
  if (hits.empty() || hits.back() + block.size() > exe.size()) return {};
  std::copy_n(exe.begin() + static_cast<std::ptrdiff_t>(hits.back()), block.size(), block.begin());
  return config::DecodeConfig(block);
}

const fs::path kBuiltProgram = fs::path(VELTRANE_BINARY_DIR) / "veltrane";

// A copy of the built program at root/folder/veltrane with an old stamp.
fs::path InstallCopy(const fs::path& root, const fs::path& folder) {
  fs::create_directories(root / folder);
  fs::path exe = root / folder / "veltrane";
  fs::copy_file(kBuiltProgram, exe, fs::copy_options::overwrite_existing);
  fs::permissions(exe, fs::perms(0750));
  const struct timespec t[2] = {{600000000, 0}, {600000000, 500}};
  EXPECT_EQ(::utimensat(AT_FDCWD, exe.c_str(), t, 0), 0);
  return exe;
}

struct stat StatOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0);
  return st;
}

TEST(FirstStart, BuiltProgramHoldsTheMarkerOnlyInItsBlock) {
  std::vector<uint8_t> exe = ReadBytes(kBuiltProgram);
  auto hits = FindAll(exe, MarkerBytes());
  ASSERT_EQ(hits.size(), 1u);
  config::ConfigRecord r = StoredRecord(exe);
  EXPECT_EQ(r.ScanCommand.Program.Text(), "SCAN.EXE");  // it is the block
}

TEST(FirstStart, FillsInCompanionNamesAndStoresThem) {
  fs::path root = MakeTestFolder();
  fs::path exe = InstallCopy(root / "c", "bbs");
  WriteBytes(root / "c" / "bbs" / "VELTRANE.ADD", {'x'});
  fs::create_directories(root / "d" / "work");
  struct stat before = StatOf(exe);

  // The work drive is the drive of the current directory, not the program's.
  ChildResult run = RunProgram(exe, root / "d" / "work", "C=" + (root / "c").string() + ";D=" + (root / "d").string());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output.find("Unable"), std::string::npos) << run.output;

  struct stat after = StatOf(exe);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

  std::vector<uint8_t> bytes = ReadBytes(exe);
  EXPECT_EQ(FindAll(bytes, MarkerBytes()).size(), 1u);
  config::ConfigRecord r = StoredRecord(bytes);
  EXPECT_EQ(r.InstallState, config::InstallDone);
  EXPECT_EQ(r.WorkDrive, 'D');
  EXPECT_EQ(r.LogFileName.Text(), "C:\\BBS\\VELTRANE.LOG");
  EXPECT_EQ(r.AddListFileName.Text(), "C:\\BBS\\VELTRANE.ADD");
  EXPECT_EQ(r.DelListFileName.Text(), "");
  EXPECT_EQ(r.CommentFileName.Text(), "");
  EXPECT_EQ(r.NotListFileName.Text(), "");
  EXPECT_EQ(r.BadListFileName.Text(), "C:\\BBS\\VELTRANE.BAD");
  EXPECT_EQ(r.DidListFileName.Text(), "C:\\BBS\\VELTRANE.DID");
  EXPECT_EQ(r.ScanCommand.Switches.Text(), "/NOMEM /NOPAUSE /SUB");  // the rest as it was

  // Installed: later starts leave the file alone.
  WriteBytes(root / "c" / "bbs" / "VELTRANE.DEL", {'x'});
  EXPECT_EQ(RunProgram(exe, root / "d" / "work", "C=" + (root / "c").string() + ";D=" + (root / "d").string()).exitCode,
            0);
  EXPECT_EQ(ReadBytes(exe), bytes);
}

TEST(FirstStart, NamesComeFromTheProgramPathCutAtItsFirstDot) {
  struct Case {
    const char* folder;
    std::string base;  // DOS path of the program up to its first dot
  } cases[] = {
      {"bbs.v2", "C:\\BBS"},
      {"long_folder_for/the_name", "C:\\LONG_FOLDER_FOR\\THE_NAME\\VELTRANE"},  // 36: ".LOG" just fits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    fs::path root = MakeTestFolder();
    fs::path exe = InstallCopy(root, c.folder);
    for (const char* ext : {"NOT", "CMT", "DEL"}) WriteBytes(exe.parent_path() / (std::string("VELTRANE.") + ext), {});
    ChildResult run = RunProgram(exe, root, "C=" + root.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;

    config::ConfigRecord r = StoredRecord(ReadBytes(exe));
    EXPECT_EQ(r.InstallState, config::InstallDone);
    EXPECT_EQ(r.WorkDrive, 'C');
    EXPECT_EQ(r.LogFileName.Text(), c.base + ".LOG");
    EXPECT_EQ(r.BadListFileName.Text(), c.base + ".BAD");
    EXPECT_EQ(r.DidListFileName.Text(), c.base + ".DID");
    // Optional lists count only beside the program.
    bool beside = std::string(c.folder).find('.') == std::string::npos;
    EXPECT_EQ(r.NotListFileName.Text(), beside ? c.base + ".NOT" : "");
    EXPECT_EQ(r.DelListFileName.Text(), beside ? c.base + ".DEL" : "");
  }
}

// Names too long for their 40-character fields are not cut into other
// names (VELTRANE.LO, or one VELTRANE. for the log and both lists): nothing
// is installed, and the sysop is told why.
TEST(FirstStart, AProgramPathTooLongForTheNamesInstallsNothing) {
  for (const char* folder : {"long_folder_for/the_names"}) {  // ".LOG" would be 41 characters
    SCOPED_TRACE(folder);
    fs::path root = MakeTestFolder();
    fs::path exe = InstallCopy(root, folder);
    const std::vector<uint8_t> original = ReadBytes(exe);
    ChildResult run = RunProgram(exe, root, "C=" + root.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Program folder path too long for the file names: installation defaults not set."),
              std::string::npos)
        << run.output;
    EXPECT_EQ(ReadBytes(exe), original);
  }
}

TEST(FirstStart, WithoutADriveMapTheWorkDriveIsTheTemporaryOne) {
  // A short folder: its companion names must fit their 40-character fields.
  fs::path root = fs::path(testing::TempDir()) / ("vtw" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  fs::path exe = InstallCopy(root, "bbs");
  // An empty map is no map: C: is the host's root, W: its temporary folder.
  ChildResult run = RunProgram(exe, root, "");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  config::ConfigRecord r = StoredRecord(ReadBytes(exe));
  EXPECT_EQ(r.InstallState, config::InstallDone);
  EXPECT_EQ(r.WorkDrive, 'W');
  fs::remove_all(root);
}

TEST(FirstStart, BadDriveMapStoresNothing) {
  fs::path root = MakeTestFolder();
  fs::path exe = InstallCopy(root, "bbs");
  const std::vector<uint8_t> before = ReadBytes(exe);
  ChildResult run = RunProgram(exe, root, "C=" + root.string() + ";CC=/x");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("\"CC=/x\""), std::string::npos) << run.output;
  EXPECT_EQ(ReadBytes(exe), before);
}

TEST(FirstStart, BlockGoesToTheMarkerNearestTheEnd) {
  fs::path root = MakeTestFolder();
  fs::path exe = InstallCopy(root, "bbs");
  // A later tool appended a second marked block.
  std::vector<uint8_t> original = ReadBytes(exe);
  std::vector<uint8_t> tail = MarkerBytes();
  tail.resize(config::ConfigBlockSize, 0xEE);
  std::vector<uint8_t> withTail = original;
  withTail.insert(withTail.end(), tail.begin(), tail.end());
  WriteBytes(exe, withTail);

  EXPECT_EQ(RunProgram(exe, root, "C=" + root.string()).exitCode, 0);
  std::vector<uint8_t> after = ReadBytes(exe);
  ASSERT_EQ(after.size(), withTail.size());
  EXPECT_TRUE(std::equal(original.begin(), original.end(), after.begin()));  // first block untouched
  config::ConfigRecord last = StoredRecord(after);
  EXPECT_EQ(last.InstallState, config::InstallDone);
  EXPECT_EQ(last.LogFileName.Text(), "C:\\BBS\\VELTRANE.LOG");
}

TEST(FirstStart, ReadOnlyProgramIsLeftAloneAndTheRunGoesOn) {
  fs::path root = MakeTestFolder();
  fs::path exe = InstallCopy(root, "bbs");
  std::vector<uint8_t> original = ReadBytes(exe);
  fs::permissions(exe, fs::perms(0555));
  fs::permissions(exe.parent_path(), fs::perms(0555));

  ChildResult run = RunProgram(exe, root, "C=" + root.string());
  fs::permissions(exe.parent_path(), fs::perms(0755));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find("Unable to locate configuration date!"), std::string::npos) << run.output;
  EXPECT_EQ(ReadBytes(exe), original);
  // The filled-in names still hold for this run, so its log is there; no
  // copy of the executable is left behind.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(exe.parent_path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"VELTRANE.LOG", exe.filename().string()}));
}

TEST(FirstStart, ProgramOutsideTheDriveMapInstallsOnALaterStart) {
  fs::path root = MakeTestFolder();
  fs::path exe = InstallCopy(root, "bbs");
  fs::create_directories(root / "other");
  std::vector<uint8_t> original = ReadBytes(exe);

  ChildResult run = RunProgram(exe, root / "other", "C=" + (root / "other").string());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find("installation defaults not set"), std::string::npos) << run.output;
  EXPECT_EQ(ReadBytes(exe), original);

  EXPECT_EQ(RunProgram(exe, root, "C=" + root.string()).exitCode, 0);
  EXPECT_EQ(StoredRecord(ReadBytes(exe)).LogFileName.Text(), "C:\\BBS\\VELTRANE.LOG");
}

}  // namespace
