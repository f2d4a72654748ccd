// How the front-ends end the tools they run: a front-end asked to end takes
// its packer with it, and nothing a tool starts outlives it.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "archive_fixture.h"

namespace archive_test {
namespace {

// /proc/PID/stat, empty once the process is gone (reading a vanishing
// process's file can fail half-way).
std::string ProcStat(const std::string& pid) {
  const int fd = open(("/proc/" + pid + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buf[512];
  const ssize_t n = read(fd, buf, sizeof buf);
  close(fd);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// The pid of a live process of that name whose parent is `parent`, or 0.
pid_t ChildNamed(pid_t parent, const std::string& name) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return 0;
  pid_t found = 0;
  while (dirent* entry = readdir(proc)) {
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;  // processes only
    const std::string stat = ProcStat(entry->d_name);
    const size_t open = stat.find('(');
    const size_t close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) != 2) continue;
    if (stat.substr(open + 1, close - open - 1) == name && ppid == parent && state != 'Z') {
      found = static_cast<pid_t>(std::atoi(entry->d_name));
      break;
    }
  }
  closedir(proc);
  return found;
}

// The process has ended (gone, or a zombie waiting to be reaped). Asked
// right after the front-end or RunTool came back: both end and reap their
// tools before they do.
bool Ended(pid_t pid) {
  const std::string stat = ProcStat(std::to_string(pid));
  const size_t close = stat.rfind(')');
  return stat.empty() || (close != std::string::npos && stat.compare(close + 2, 1, "Z") == 0);
}

// The packer is caught at work on data it cannot shrink quickly; the
// front-end alone gets the signal, as when it is ended by hand.
TEST(ToolEnding, AFrontEndAskedToEndTakesItsPackerWithIt) {
  TempFolder dir;
  {
    std::ofstream out(dir / "DATA.BIN", std::ios::binary);
    std::mt19937_64 random(7);
    std::vector<uint64_t> block(1 << 14);
    for (int i = 0; i < 48 * 8; ++i) {
      for (uint64_t& word : block) word = random();
      out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
    }
  }
  const std::string exe = Exe("PKZIP.EXE");
  const std::string archive = dir / "OUT.ZIP";
  const pid_t frontEnd = fork();
  if (frontEnd == 0) {
    setsid();  // as the board's program runs it
    if (chdir(dir.Path().c_str()) != 0) _exit(126);
    execl(exe.c_str(), exe.c_str(), "-a", archive.c_str(), "*.*", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(frontEnd, 0);
  pid_t packer = 0;
  for (int i = 0; i < 1000 && packer == 0; ++i) {
    packer = ChildNamed(frontEnd, "zip");
    if (packer == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(packer, 0) << "the packer was never seen at work";
  kill(frontEnd, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(frontEnd, &status, 0), frontEnd);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(Ended(packer)) << "zip went on after its front-end ended";
}

// Processes a tool leaves running, in its group or in a session of their
// own, are ended once the tool has ended.
TEST(ToolEnding, NothingAToolStartedOutlivesIt) {
  struct Case {
    const char* name;
    const char* script;
  } cases[] = {
      {"in the background", "sleep 60 </dev/null >/dev/null 2>&1 & echo $!"},
      {"in a session of its own", "setsid sleep 60 </dev/null >/dev/null 2>&1 & echo $!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    toolkit::ToolOptions options;
    options.output = &out;
    options.timeLimitSeconds = 60;
    ASSERT_EQ(toolkit::RunTool({"sh", "-c", c.script}, options), 0);
    const pid_t left = static_cast<pid_t>(std::atoi(out.c_str()));
    ASSERT_GT(left, 0) << out;
    EXPECT_TRUE(Ended(left));
  }
}

}  // namespace
}  // namespace archive_test
