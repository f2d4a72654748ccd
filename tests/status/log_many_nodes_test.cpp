// Eight nodes writing the shared log and list files at the same moment, as
// eight real processes: every line and every run block arrives whole.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>
#include <vector>

#include "state/run_state.h"
#include "status/append_line.h"
#include "status/log_blocks.h"
#include "status/log_file.h"
#include "status_fixture.h"

namespace {

constexpr int Nodes = 8;
constexpr int RunsPerNode = 12;
constexpr int LinesPerRun = 150;  // about 12 KB a run: more than one old buffer
constexpr int ListLinesPerNode = 400;

class ManyNodesTest : public status_test::StatusTest {
 protected:
  // One node's runs: each opens the log, writes a header, lines and totals,
  // and closes it.
  static void LoggingNode(int node) {
    for (int run = 0; run < RunsPerNode; ++run) {
      state::ClearRunState(state::AllBits);
      status::OpenLog();
      status::WriteLogHeader();
      for (int line = 0; line < LinesPerRun; ++line) status::WriteLog(LogLine(node, run, line));
      status::WriteTotals();
      status::CloseLog();
    }
  }

  // One node's lines appended to a shared list.
  static void ListingNode(int node) {
    for (int line = 0; line < ListLinesPerNode; ++line)
      status::AppendLine("T:\\SCANFILE.BAD", Tag(node, 0, line) + " did not pass scan!");
  }

  static std::string LogLine(int node, int run, int line) {
    return Tag(node, run, line) + std::string(60, static_cast<char>('a' + node));
  }

  static std::string Tag(int node, int run, int line) {
    return "N" + std::to_string(node) + " R" + std::to_string(run) + " L" + std::to_string(line);
  }

  // Starts the nodes together (they wait on a pipe) and waits for them all.
  void RunNodes(void (*node)(int)) {
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (int n = 0; n < Nodes; ++n) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(gate[1]);
        char go = 0;
        (void)!::read(gate[0], &go, 1);  // returns when the gate closes
        node(n);
        ::_exit(0);
      }
      children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (const pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  }

  static std::vector<std::string> Lines(const std::string& text) {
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
};

TEST_F(ManyNodesTest, EveryRunBlockArrivesWholeAndInOnePiece) {
  config::Config.LogFileName = "T:\\VELTRANE.LOG";
  RunNodes(LoggingNode);

  // The log: one block per run, from its header to its totals, with nothing
  // of another node between.
  const std::vector<std::string> log = Lines(HostText("VELTRANE.LOG"));
  std::set<std::pair<int, int>> blocks;
  size_t i = 0;
  while (i < log.size()) {
    ASSERT_EQ(log[i], std::string(73, '^')) << "line " << i << " does not open a run block";
    ASSERT_LT(i + 2, log.size());
    const std::string first = log[i + 2];
    int node = -1, run = -1;
    ASSERT_EQ(std::sscanf(first.c_str(), "N%d R%d", &node, &run), 2) << first;
    EXPECT_TRUE(blocks.insert({node, run}).second) << "block N" << node << " R" << run << " twice";
    i += 2;
    for (int line = 0; line < LinesPerRun; ++line, ++i) {
      ASSERT_LT(i, log.size());
      ASSERT_EQ(log[i], LogLine(node, run, line)) << "line " << i;
    }
    for (int tail = 0; tail < 4; ++tail, ++i) ASSERT_LT(i, log.size());
    ASSERT_EQ(log[i - 1], std::string(73, '_')) << "line " << i - 1;
  }
  EXPECT_EQ(blocks.size(), static_cast<size_t>(Nodes * RunsPerNode));
}

TEST_F(ManyNodesTest, EveryListLineArrivesWhole) {
  RunNodes(ListingNode);
  std::multiset<std::string> expected;
  for (int node = 0; node < Nodes; ++node)
    for (int line = 0; line < ListLinesPerNode; ++line) expected.insert(Tag(node, 0, line) + " did not pass scan!");
  const std::vector<std::string> list = Lines(HostText("SCANFILE.BAD"));
  std::multiset<std::string> got(list.begin(), list.end());
  std::vector<std::string> lost, garbled;
  std::set_difference(expected.begin(), expected.end(), got.begin(), got.end(), std::back_inserter(lost));
  std::set_difference(got.begin(), got.end(), expected.begin(), expected.end(), std::back_inserter(garbled));
  EXPECT_TRUE(lost.empty()) << lost.size() << " lines lost, one is \"" << lost.front() << "\"";
  EXPECT_TRUE(garbled.empty()) << garbled.size() << " lines garbled, one is \"" << garbled.front() << "\"";
}

}  // namespace
