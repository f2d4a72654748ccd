// Eight nodes running the real program at the same moment on one board:
// the shared log holds every run as one whole block, and the shared bad-list
// every line, none lost or garbled.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "entry_fixture.h"

namespace entry_test {
namespace {

constexpr int Nodes = 8;
constexpr int FilesPerNode = 12;

std::string NodeFolder(int node) { return "C:\\WC\\FILES\\UPLOADS\\NODE" + std::to_string(node); }
std::string FileName(int node, int file) {
  return "N" + std::to_string(node) + "F" + (file < 10 ? "0" : "") + std::to_string(file);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no line end>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

class ManyNodesTest : public EntryTest {
 protected:
  // Starts one run per node together (no terminal: nothing is drawn) and
  // waits for all of them.
  void RunNodesAtOnce() {
    const std::string path = std::string(VELTRANE_BINARY_DIR) + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    std::vector<pid_t> children;
    for (int node = 1; node <= Nodes; ++node) {
      // -B: no caller's window, so that every line of a block is a file's.
      std::vector<std::string> argvText = {exe_.string(), "-N" + std::to_string(node), "-B",
                                           NodeFolder(node) + "\\*.TXT"};
      std::vector<char*> argv;
      for (auto& text : argvText) argv.push_back(text.data());
      argv.push_back(nullptr);
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::setenv("VELTRANE_DRIVES", drives_.c_str(), 1);
        ::setenv("PATH", path.c_str(), 1);
        ::unsetenv("WCNODEID");
        for (const auto& [name, value] : childEnv_) ::setenv(name.c_str(), value.c_str(), 1);
        if (::chdir(cwd_.c_str()) != 0) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
      }
      children.push_back(pid);
    }
    for (const pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  }
};

TEST_F(ManyNodesTest, EveryRunIsOneWholeBlockAndEveryListLineArrives) {
  config_.RejectBasis = 1;  // by age: every file here is too old and fails
  config_.MaxAgeDays = 30;
  config_.FailedDisposition = 2;  // renamed, and listed in the bad-list
  StoreConfig();
  MakeBoard();
  for (int node = 1; node <= Nodes; ++node) {
    for (int file = 0; file < FilesPerNode; ++file) {
      const fs::path host = Host(NodeFolder(node) + "\\" + FileName(node, file) + ".TXT");
      WriteText(host, "an old text\r\n");
      fs::last_write_time(host, fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
    }
  }

  RunNodesAtOnce();

  // The log: a header, the node's lines, the totals; nothing of another
  // node in between, and every file of the node in its block.
  const std::vector<std::string> log = Lines(Log());
  std::set<int> nodesSeen;
  size_t i = 0;
  while (i < log.size()) {
    ASSERT_EQ(log[i], std::string(73, '^')) << "line " << i << " does not open a run block";
    ASSERT_LT(i + 2, log.size());
    ASSERT_TRUE(log[i + 1].starts_with("Veltrane  3.02 ")) << log[i + 1];
    i += 2;
    int node = -1;
    std::set<std::string> renamed;
    for (; i < log.size() && !log[i].starts_with("-Total-"); ++i) {
      ASSERT_EQ(log[i][0], 'N') << "line " << i << ": " << log[i];
      const int lineNode = log[i][1] - '0';
      if (node < 0) node = lineNode;
      ASSERT_EQ(lineNode, node) << "line " << i << " of another node's run: " << log[i];
      if (log[i].find(" ReNamed to ") != std::string::npos) renamed.insert(log[i].substr(0, 6));
    }
    ASSERT_LE(i + 4, log.size()) << "a run block without its totals";
    EXPECT_EQ(log[i + 3], std::string(73, '_'));
    i += 4;
    EXPECT_EQ(renamed.size(), static_cast<size_t>(FilesPerNode)) << "node " << node;
    EXPECT_TRUE(nodesSeen.insert(node).second) << "node " << node << " twice";
  }
  EXPECT_EQ(nodesSeen.size(), static_cast<size_t>(Nodes));

  // The bad-list: every renamed file, each line whole.
  std::multiset<std::string> expected;
  for (int node = 1; node <= Nodes; ++node)
    for (int file = 0; file < FilesPerNode; ++file) expected.insert(NodeFolder(node) + "\\" + FileName(node, file) + ".BAD");
  const std::vector<std::string> bad = Lines(ReadText(root_ / "bin" / "VELTRANE.BAD"));
  EXPECT_EQ(std::multiset<std::string>(bad.begin(), bad.end()), expected);
}

}  // namespace
}  // namespace entry_test
