// The host service with the real program: requests written the way the
// board's starter writes them (under a temporary name, renamed into place),
// answered after a real run; refused requests run nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/entry_fixture.h"

namespace {

namespace fs = std::filesystem;
using entry_test::Contains;
using entry_test::ReadText;
using entry_test::WriteText;

// Runs the real veltrane-serve as a child process against a board tree that the base fixture
// builds. board_ is the folder where requests, answers and the service's marker file live.
class ServiceTest : public entry_test::EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    // The service runs from root_/bin, the folder where the refusal test later looks for a
    // VELTRANE.LOG that only a real run would leave.
    fs::copy_file(fs::path(VELTRANE_BINARY_DIR) / "veltrane-serve", root_ / "bin" / "veltrane-serve");
    StoreConfig();
    MakeBoard();
    // board_ is taken from cwd_ only after MakeBoard has run, so these steps must stay in this
    // order.
    board_ = cwd_;
  }

  void TearDown() override {
    // The service is stopped and its exit and marker are checked before the base fixture's
    // teardown runs.
    StopService();
    EntryTest::TearDown();
  }

  // timeLimit is a count of seconds in text. The default "300" is what the acknowledgement file is
  // expected to hold.
  void StartService(const std::string& timeLimit = "300") {
    const std::string serve = (root_ / "bin" / "veltrane-serve").string();
    const std::string log = (root_ / "serve.log").string();
    // The build directory goes first on the child's PATH, ahead of whatever PATH the test itself
    // has.
    const std::string path = std::string(VELTRANE_BINARY_DIR) + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    service_ = ::fork();
    // In the child: WCNODEID and VELTRANE_SERVE_FOLDERS are removed so the test's own environment
    // cannot steer the service, and childEnv_ is applied last so a test can set its own values.
    if (service_ == 0) {
      ::setenv("VELTRANE_DRIVES", drives_.c_str(), 1);
      ::setenv("PATH", path.c_str(), 1);
      ::setenv("VELTRANE_SERVE_TIME_LIMIT", timeLimit.c_str(), 1);
      ::unsetenv("WCNODEID");
      ::unsetenv("VELTRANE_SERVE_FOLDERS");
      for (const auto& [name, value] : childEnv_) ::setenv(name.c_str(), value.c_str(), 1);
      // The child's stderr is appended to serve.log, which ServiceLog reads. Exit codes 126 and
      // 127 mark a failed redirect and a failed exec.
      if (!::freopen(log.c_str(), "a", stderr)) ::_exit(126);
      ::execl(serve.c_str(), serve.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The service counts as ready once it has created VELTRANE.SVC in the board folder.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(board_ / "VELTRANE.SVC"); })) << ServiceLog();
  }

  void StopService() {
    // Does nothing when the service never started or was already stopped, so TearDown may call it
    // after a test has done so.
    if (service_ <= 0) return;
    ::kill(service_, SIGTERM);
    int status = 0;
    ::waitpid(service_, &status, 0);
    service_ = -1;
    // On SIGTERM the service must exit with status 0 and remove its marker.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ServiceLog();
    EXPECT_FALSE(fs::exists(board_ / "VELTRANE.SVC")) << "the marker outlived the service";
  }

  // As the starter does: written beside, renamed into place.
  void Ask(const std::string& stem, const std::string& tail, const std::string& folder = "C:\\WC",
           const std::string& node = "2") {
    // The request is written under ".RQ$" and only then renamed to ".REQ", so the service never
    // picks up a half-written request.
    WriteText(board_ / (stem + ".RQ$"), "VELTRANE REQUEST\r\n" + tail + "\r\n" + folder + "\r\n" + node + "\r\n");
    fs::rename(board_ / (stem + ".RQ$"), board_ / (stem + ".REQ"));
  }

  // As the starter does before it asks again.
  void ClearRun(const std::string& stem) {
    // Removes every file the previous run of this stem left behind: request, acknowledgement,
    // answer, screen, keys, caller copy and no-carrier flag. The next Ask then starts clean.
    for (const char* extension : {".REQ", ".ACK", ".ANS", ".SCR", ".KEY", ".CAL", ".NOC"})
      fs::remove(board_ / (stem + extension));
  }

  std::string Answer(const std::string& stem) {
    const fs::path answer = board_ / (stem + ".ANS");
    EXPECT_TRUE(WaitFor([&] { return fs::exists(answer); })) << ServiceLog();
    return ReadText(answer);
  }

  template <typename Condition>
  static bool WaitFor(Condition condition) {
    // Polls every 20 ms until the condition holds, returning false once two minutes have passed
    // without it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  std::string ServiceLog() const { return ReadText(root_ / "serve.log"); }

  fs::path board_;
  pid_t service_ = -1;
};

TEST_F(ServiceTest, ServesARequestThatCameFirstAndPublishesTheRunsScreen) {
  WriteText(board_ / "FILES" / "UPLOADS" / "NOTES.TXT", "Notes of the sysop\r\n");
  Ask("VT2", "C:\\WC\\FILES\\UPLOADS\\NOTES.TXT");
  // The request is already waiting before the service starts, so the service must find requests
  // that came first.
  StartService();

  // The answer's first field is 0 for a request that ran and 1 for a refused one. The
  // acknowledgement holds the time limit in seconds.
  EXPECT_EQ(Answer("VT2"), "0 0\r\n");
  EXPECT_EQ(ReadText(board_ / "VT2.ACK"), "300\r\n");
  EXPECT_TRUE(Contains(Log(), "NOTES.TXT OK!")) << Log();
  EXPECT_FALSE(fs::exists(board_ / "wcwork" / "node2" / "SCANFILE.BAD"));
  EXPECT_TRUE(Contains(ServiceLog(), "C:\\WC\\VT2.REQ: veltrane C:\\WC\\FILES\\UPLOADS\\NOTES.TXT in C:\\WC for node 2"))
      << ServiceLog();

  // The last window of the run, cell by cell as the DOS text screen holds it.
  const std::string cells = ReadText(board_ / "VT2.SCR");
  // 4000 bytes is 80 columns × 25 rows × 2 bytes per cell, a character followed by its attribute.
  ASSERT_EQ(cells.size(), 4000u);
  std::string characters;
  // Even offsets hold the characters and odd offsets the attributes, so this collects only the
  // visible text.
  for (size_t i = 0; i < cells.size(); i += 2) characters.push_back(cells[i]);
  EXPECT_TRUE(Contains(characters, "NOTES.TXT")) << characters;
  EXPECT_NE(cells[1], 0) << "cells come with their attributes";
}

TEST_F(ServiceTest, EscAtTheNodesKeyboardEndsTheRun) {
  WriteText(board_ / "FILES" / "UPLOADS" / "NOTES.TXT", "Notes of the sysop\r\n");
  StartService();
  // The key file exists before the request, so the Esc is already waiting when the run begins.
  WriteText(board_ / "VT3.KEY", "\x1b");
  Ask("VT3", "C:\\WC\\FILES\\UPLOADS\\NOTES.TXT", "C:\\WC", "3");
  EXPECT_EQ(Answer("VT3"), "0 0\r\n");
  EXPECT_TRUE(Contains(Log(), "User aborted processing with [esc]!")) << Log();
  EXPECT_FALSE(Contains(Log(), "NOTES.TXT OK!")) << Log();
}

TEST_F(ServiceTest, ARunPastItsTimeLimitIsStoppedAndFailsItsUpload) {
  MakeZip(board_ / "FILES" / "UPLOADS" / "SLOW.ZIP", {{"GAME.TXT", "A game"}});
  // The unpacker never finishes, so only the one-second limit given to StartService can end the
  // run. The acknowledgement then reads "1" and the upload is written to SCANFILE.BAD.
  WaitingTool("PKUNZIP.EXE");  // never ends by itself
  StartService("1");
  Ask("VT2", "C:\\WC\\FILES\\UPLOADS\\SLOW.ZIP");
  // Ended through its exit path, which tells the board the verdict itself.
  EXPECT_EQ(Answer("VT2"), "0 255\r\n");
  EXPECT_EQ(ReadText(board_ / "VT2.ACK"), "1\r\n");
  EXPECT_TRUE(Contains(ServiceLog(), "C:\\WC\\VT2.REQ: ran past its time limit of 1 seconds and is stopped"))
      << ServiceLog();
  EXPECT_EQ(ReadText(board_ / "wcwork" / "node2" / "SCANFILE.BAD"), "SLOW.ZIP did not pass scan!\r\n");
  EXPECT_TRUE(ToolStarted());
}

TEST_F(ServiceTest, TheCallersCopyGoesToTheRelayWhileTheBoardsPortHasCarrier) {
  childEnv_ = {{"VELTRANE_COM2", "relay"}};  // node 2's caller is on COM2
  WriteText(board_ / "FILES" / "UPLOADS" / "NOTES.TXT", "Notes of the sysop\r\n");
  StartService();
  Ask("VT2", "C:\\WC\\FILES\\UPLOADS\\NOTES.TXT");
  EXPECT_EQ(Answer("VT2"), "0 0\r\n");
  const std::string sent = ReadText(board_ / "VT2.CAL");
  EXPECT_TRUE(Contains(sent, "NOTES.TXT")) << sent;
  EXPECT_TRUE(Contains(sent, "\x1b[15;1HReturning to Wildcat...\r\n")) << sent;
  EXPECT_TRUE(Contains(Log(), "Port: 2  Carrier detected!")) << Log();

  // The starter found no carrier on the board's port: nothing is relayed.
  ClearRun("VT2");
  // An empty ".NOC" file tells the service there is no carrier, and the caller copy ".CAL" then
  // stays empty.
  WriteText(board_ / "VT2.NOC", "");
  Ask("VT2", "C:\\WC\\FILES\\UPLOADS\\NOTES.TXT");
  EXPECT_EQ(Answer("VT2"), "0 0\r\n");
  EXPECT_EQ(ReadText(board_ / "VT2.CAL"), "");
  EXPECT_TRUE(Contains(Log(), "Port: 2  ############## Carrier NOT detected! ##############")) << Log();
}

TEST_F(ServiceTest, RequestsNoBoardCouldWriteRunNothing) {
  WriteText(board_ / "FILES" / "UPLOADS" / "NOTES.TXT", "Notes of the sysop\r\n");
  StartService();
  struct Case {
    std::string stem, tail, folder, fault;
  };
  const std::vector<Case> cases = {
      {"VT4", "C:\\WC\\FILES\\UPLOADS\\NOTES.TXT;touch /tmp/x", "C:\\WC", "shell characters"},
      {"VT5", "C:\\WC\\FILES\\UPLOADS\\NOTES.TXT", "Q:\\", "a folder outside the drive map"},
      {"VT6", "C:\\WC\\FILES\\UPLOADS\\NOTES.TXT", "C:\\WC\\..\\..", "a folder outside the drive map"},
      {"VT7", "C:\\WC\\FILES\\UPLOADS\\NOTES.TXT", "C:\\WC\\FILES", "a folder other than its own"},
      {"VT8", "--serve", "C:\\WC", "a long option"},
  };
  for (const Case& c : cases) {
    Ask(c.stem, c.tail, c.folder);
    const std::string answer = Answer(c.stem);
    // 11 is the length of "1 refused: ", so this compares that prefix plus the fault text.
    EXPECT_EQ(answer.substr(0, 11 + c.fault.size()), "1 refused: " + c.fault) << answer;
    EXPECT_TRUE(Contains(ServiceLog(), "C:\\WC\\" + c.stem + ".REQ refused: " + c.fault)) << ServiceLog();
    EXPECT_FALSE(fs::exists(board_ / (c.stem + ".ACK"))) << c.stem;
  }
  // With no VELTRANE.LOG and no ": veltrane " line in the service log, none of the refused
  // requests started the program.
  EXPECT_FALSE(fs::exists(root_ / "bin" / "VELTRANE.LOG")) << "a refused request ran the program";
  EXPECT_FALSE(Contains(ServiceLog(), ": veltrane ")) << ServiceLog();
}

}  // namespace
