// How runs end with real processes: a termination signal in the middle of a
// real repack, and runs killed outright whose work directories a later run
// removes without touching those of live runs.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "entry_fixture.h"

namespace entry_test {
namespace {

constexpr const char* Uploads = "C:\\WC\\FILES\\UPLOADS";

std::string UploadPath(const std::string& name) { return std::string(Uploads) + "\\" + name; }

// A process as /proc shows it.
struct ProcessInfo {
  pid_t pid = 0;
  std::string name;
  char state = 0;
  pid_t parent = 0;
  pid_t group = 0;
};

std::vector<ProcessInfo> Processes() {
  std::vector<ProcessInfo> out;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return out;
  while (dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0') continue;
    // Read by hand: the file of a process that ends meanwhile fails half-way.
    std::string stat;
    if (const int fd = ::open((std::string("/proc/") + entry->d_name + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
        fd >= 0) {
      char buf[512];
      const ssize_t n = ::read(fd, buf, sizeof buf);
      ::close(fd);
      if (n > 0) stat.assign(buf, static_cast<size_t>(n));
    }
    const size_t open = stat.find('(');
    const size_t close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    ProcessInfo info;
    info.pid = static_cast<pid_t>(pid);
    info.name = stat.substr(open + 1, close - open - 1);
    int parent = 0, group = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d %d", &info.state, &parent, &group) != 3) continue;
    info.parent = parent;
    info.group = group;
    out.push_back(info);
  }
  ::closedir(proc);
  return out;
}

// The process group of a `zip` that a child of the program runs, or 0.
pid_t PackerGroup(pid_t program) {
  const std::vector<ProcessInfo> all = Processes();
  for (const ProcessInfo& p : all) {
    if (p.name != "zip" || p.state == 'Z') continue;
    for (const ProcessInfo& leader : all)
      if (leader.pid == p.group && leader.parent == program) return p.group;
  }
  return 0;
}

// Live (not yet reaped or dead) processes of a group, waited for a moment:
// a killed process takes a little while to go.
size_t LiveInGroup(pid_t group) {
  size_t live = 0;
  for (int i = 0; i < 100; ++i) {
    live = 0;
    for (const ProcessInfo& p : Processes())
      if (p.group == group && p.state != 'Z') ++live;
    if (live == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return live;
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

std::vector<std::string> Folders(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_directory()) names.push_back(e.path().filename().string());
  return names;
}

class EndingsTest : public EntryTest {
 protected:
  // BIG.ARJ holding `megabytes` of data no packer can shrink, stored, so
  // that unpacking is quick and packing it anew takes a while.
  void BigArj(const fs::path& archive, int megabytes) {
    const fs::path staging = root_ / "staging";
    fs::create_directories(staging);
    {
      std::ofstream out(staging / "DATA.BIN", std::ios::binary);
      std::mt19937_64 random(12);
      std::vector<uint64_t> block(1 << 14);
      for (int i = 0; i < megabytes * 8; ++i) {
        for (uint64_t& word : block) word = random();
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
      }
    }
    fs::create_directories(archive.parent_path());
    const std::string command =
        "cd '" + staging.string() + "' && arj a -m0 -y '" + archive.string() + "' DATA.BIN >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    fs::remove_all(staging);
  }
};

// The program this test runs now, or 0.
pid_t ProgramPid() {
  for (const ProcessInfo& p : Processes())
    if (p.parent == ::getpid() && p.name == "veltrane" && p.state != 'Z') return p.pid;
  return 0;
}

// The packer is caught at work: SIGTERM ends the run, the packer's whole
// group with it, and the upload is back under its own name alone, with no
// work directory left.
TEST_F(EndingsTest, TerminationDuringARepackPutsTheUploadBack) {
  StoreConfig();
  MakeBoard();
  const fs::path upload = Host(UploadPath("BIG.ARJ"));
  BigArj(upload, 48);
  const std::string original = ReadText(upload);
  const std::vector<std::string> before = Entries(upload.parent_path());
  pid_t packerGroup = 0;
  const ChildRun run = Run({"-N2", "-VOFF", UploadPath("BIG.ARJ")},
                           {{[&] {
                               packerGroup = PackerGroup(ProgramPid());
                               return packerGroup != 0;
                             },
                             [](pid_t pid, int) { ::kill(pid, SIGTERM); }}});
  ASSERT_NE(packerGroup, 0) << "the packer was never seen at work";
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_EQ(LiveInGroup(packerGroup), 0u) << "a program of the run outlived it";
  EXPECT_EQ(Entries(upload.parent_path()), before) << "no BIG.$$$, no BIG.ZIP";
  EXPECT_TRUE(ReadText(upload) == original) << "the upload is not what it was";
  EXPECT_TRUE(Entries(root_ / "w").empty()) << "the work directory is left";
  EXPECT_EQ(ReadText(Host("C:\\WC\\WCWORK\\NODE2") / "SCANFILE.BAD"), "BIG.ARJ did not pass scan!\r\n");
}

// A run killed outright leaves its work directory; the next run removes it,
// but never the work directory of a run that is still at work.
TEST_F(EndingsTest, WorkDirectoriesOfKilledRunsGoThoseOfLiveRunsStay) {
  StoreConfig();
  MakeBoard();
  WaitingTool("PKUNZIP.EXE");
  MakeZip(Host(UploadPath("KILLED.ZIP")), {{"ONE.TXT", "one\r\n"}});
  MakeZip(Host(UploadPath("LIVE.ZIP")), {{"TWO.TXT", "two\r\n"}});

  std::vector<std::string> liveFolder, dead, afterSweep;
  pid_t killedTool = 0;
  bool killedToolGone = false;
  ChildRun killed, sweeper;
  // The live run waits in its unpacker while another run is killed in its
  // own, and a third run starts.
  const ChildRun live = Run({"-N1", UploadPath("LIVE.ZIP")}, {{[this] { return ToolStarted(); }, [&](pid_t, int) {
    liveFolder = Folders(root_ / "w");
    fs::remove(root_ / "started");
    killed = Run({"-N2", UploadPath("KILLED.ZIP")}, {{[this] { return ToolStarted(); }, [&](pid_t pid, int) {
      killedTool = ToolPid();
      ::kill(pid, SIGKILL);
    }}});
    for (const std::string& name : Folders(root_ / "w"))
      if (liveFolder.empty() || name != liveFolder[0]) dead.push_back(name);
    // The unpacker the killed run had started is asked to end with it.
    for (int i = 0; i < 200 && killedTool > 0 && !killedToolGone; ++i) {
      killedToolGone = ::kill(killedTool, 0) != 0;
      if (!killedToolGone) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    sweeper = Run({}, {QuitRunScreen()});
    afterSweep = Folders(root_ / "w");
    ReleaseTool();
  }}});

  EXPECT_EQ(killed.signal, SIGKILL);
  EXPECT_TRUE(killedToolGone);
  EXPECT_EQ(sweeper.exitCode, 0);
  EXPECT_EQ(live.exitCode, 0);
  ASSERT_EQ(liveFolder.size(), 1u);
  ASSERT_EQ(dead.size(), 1u) << "the killed run left no work directory to test with";
  EXPECT_EQ(afterSweep, liveFolder) << "the live run's directory went, or the dead one's stayed";
  // The live run removed its own at its end: nothing is left.
  EXPECT_TRUE(Entries(root_ / "w").empty());
}

}  // namespace
}  // namespace entry_test
