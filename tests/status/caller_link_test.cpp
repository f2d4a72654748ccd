// The link to the caller over a pseudo-terminal standing in for the modem
// line; the clock moves only when a wait spends a tick.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/exit_path.h"
#include "shared/modem_pty.h"
#include "status_fixture.h"

namespace {

using test_support::ModemPty;

const std::string NoCarrier = "  ############## Carrier NOT detected! ##############";
const std::string Closing = "\x1b[15;1HReturning to Wildcat...\r\n";

int ticksSpent = 0;
void SpendTestTick() { platform::SetTestTicks(100000 + ++ticksSpent); }

class CallerLinkTest : public status_test::StatusTest {
 protected:
  void SetUp() override {
    StatusTest::SetUp();
    status::ClearCallerTestSink();
    ticksSpent = 0;
    status::SetCallerTickWait(SpendTestTick);
    ASSERT_TRUE(pty_.Ready());
    UsePort(3, pty_.Device());
    config::Config.DisplayToCaller = true;
    config::Config.FlowControl = 0;
    config::Config.LogFileName = "T:\\VELTRANE.LOG";
    status::OpenLog();
    app::RunState |= app::LogOpen;
  }
  void TearDown() override {
    status::CloseCallerLink();
    status::SetCallerTickWait(nullptr);
    ::unsetenv(variable_.c_str());
    StatusTest::TearDown();
  }

  void UsePort(uint8_t port, const std::string& device) {
    ::unsetenv(variable_.c_str());
    status::CallerPort = port;
    variable_ = "VELTRANE_COM" + std::to_string(port);
    ::setenv(variable_.c_str(), device.c_str(), 1);
  }
  std::string Log() {
    status::CloseLog();
    const std::string text = HostText("VELTRANE.LOG");
    status::OpenLog();
    return text;
  }
  // The line is full and the caller reads nothing.
  void Stall() { filler_ = pty_.FillLine(); }
  // The caller reads what waits for it; the filler is left out.
  std::string CallerReads() {
    std::string got = pty_.Receive();
    if (filler_ > 0) {
      EXPECT_EQ(got.substr(0, filler_), std::string(filler_, '.'));
      got.erase(0, filler_);
      filler_ = 0;
    }
    return got;
  }

  ModemPty pty_;
  std::string variable_;
  size_t filler_ = 0;
};

TEST_F(CallerLinkTest, OpensSendsAndClosesWithTheClosingText) {
  for (uint8_t graphics : {uint8_t{2}, uint8_t{1}}) {
    UsePort(12, pty_.Device());  // a port of two digits shows its first
    status::CallerGraphics = graphics;
    status::OpenCallerLink();
    ASSERT_TRUE(app::HasState(app::CallerLinkActive));
    EXPECT_TRUE(status::CallerLinkUp());
    status::SendToCaller("\x1b[2Jhello");
    EXPECT_EQ(pty_.Receive(), "\x1b[2Jhello");
    EXPECT_EQ(status::CarrierText(), "1  Carrier detected!");
    status::CloseCallerLink();
    EXPECT_EQ(pty_.Receive(), (graphics == 2 ? "\x1b[1;37m" : "") + Closing);
    app::RunState &= ~app::CallerLinkActive;
  }
  EXPECT_EQ(Log(), "  Port: 1  Carrier detected!\r\n  Port: 1  Carrier detected!\r\n");
  EXPECT_EQ(ticksSpent, 0) << "nothing waited";
}

TEST_F(CallerLinkTest, ALineThatCannotBeOpenedIsLoggedOnceAndLeftAlone) {
  WriteHost("PLAIN", "not a modem");
  struct Case {
    std::string device;
    bool display;
    std::string log;
  };
  const std::string missing = (hostDir_ / "MISSING").string();
  const std::string plain = (hostDir_ / "PLAIN").string();
  for (const Case& c : {
           Case{missing, true, "Apro Error: 20002 Cannot open COM3 (" + missing + "): No such file or directory\r\n"},
           Case{plain, true, "Apro Error: 20025 Cannot open COM3 (" + plain + "): Inappropriate ioctl for device\r\n"},
           Case{pty_.Device(), false, ""},  // the caller is not to see the window
       }) {
    std::filesystem::remove(hostDir_ / "VELTRANE.LOG");
    status::OpenLog();
    UsePort(3, c.device);
    config::Config.DisplayToCaller = c.display;
    status::OpenCallerLink();
    EXPECT_FALSE(app::HasState(app::CallerLinkActive)) << c.device;
    EXPECT_FALSE(status::CallerLinkUp());
    status::SendToCaller("unseen");
    status::CloseCallerLink();
    EXPECT_EQ(Log(), c.log) << "no Port: line either";
  }
  EXPECT_EQ(pty_.Receive(), "");
}

// A caller who reads nothing: the buffer fills, one text waits for room as
// long as a put may wait, and after that nothing waits until the line takes
// bytes again. Texts that found no room are dropped whole.
TEST_F(CallerLinkTest, ACallerWhoReadsNothingCostsOneTimeOut) {
  status::OpenCallerLink();
  Stall();
  std::string fitting;
  for (char c = 'a'; c < 'a' + 20; ++c) {
    fitting += std::string(100, c);
    status::SendToCaller(std::string(100, c));
  }
  EXPECT_EQ(ticksSpent, 0) << "the buffer holds 2048 bytes";
  EXPECT_EQ(Log(), "");

  status::SendToCaller(std::string(100, 'X'));
  EXPECT_EQ(ticksSpent, status::CallerPutTicks + 1);
  EXPECT_EQ(Log(), "Apro Error: 10062 Timer expired\r\n  * ASYNC PRO: Timer expired\r\n");
  EXPECT_EQ(status::LastStatusText, "ASYNC PRO: Timer expired");

  status::SendToCaller(std::string(100, 'Y'));
  status::DrainCallerOutput(status::CallerDrainTicks);
  EXPECT_EQ(ticksSpent, status::CallerPutTicks + 1) << "no second wait";
  EXPECT_EQ(status::CarrierText(), "3  Carrier detected!") << "the caller is still there";

  // The caller reads again: sends and drains work as before.
  EXPECT_EQ(CallerReads(), "");
  status::SendToCaller("tail");
  status::DrainCallerOutput(status::CallerDrainTicks);
  EXPECT_EQ(CallerReads(), fitting + "tail");
  EXPECT_EQ(Log(), "Apro Error: 10062 Timer expired\r\n  * ASYNC PRO: Timer expired\r\n");
}

TEST_F(CallerLinkTest, ADrainEndsAfterItsTicks) {
  status::OpenCallerLink();
  Stall();
  status::SendToCaller("waiting");
  status::DrainCallerOutput(status::CallerDrainTicks);
  EXPECT_EQ(ticksSpent, status::CallerDrainTicks + 1);
  EXPECT_EQ(Log(), "Apro Error: 10062 Timer expired\r\n");
  // The text is kept: once the caller reads again it goes out.
  EXPECT_EQ(CallerReads(), "");
  status::DrainCallerOutput(status::CallerDrainTicks);
  EXPECT_EQ(pty_.Receive(), "waiting");
}

TEST_F(CallerLinkTest, ResumingAfterAChildGoesOnDraining) {
  status::OpenCallerLink();
  Stall();
  status::SendToCaller("kept");
  status::SuspendCallerLink();
  EXPECT_EQ(CallerReads(), "") << "the text waits in the buffer";
  status::ResumeCallerLink();
  EXPECT_EQ(pty_.Receive(), "kept");
}

TEST_F(CallerLinkTest, TheCallerHangsUpWhileTextWaits) {
  status::OpenCallerLink();
  Stall();
  status::SendToCaller("never read");
  pty_.HangUp();
  EXPECT_FALSE(status::CallerLinkUp());
  EXPECT_EQ(status::CarrierText(), "3" + NoCarrier);
  status::SendToCaller("more");
  status::CloseCallerLink();
  EXPECT_EQ(ticksSpent, 0);
  EXPECT_EQ(Log(), "  Port: 3" + NoCarrier + "\r\n") << "a caller who left is no error";
}

}  // namespace

namespace {

using CallerLinkDeathTest = CallerLinkTest;

// The board ends the run (SIGTERM) while the link waits for a caller who
// reads nothing: the wait ends at once, so the run can end.
TEST_F(CallerLinkDeathTest, ARequestToEndTheRunEndsAWait) {
  status::OpenCallerLink();
  Stall();
  status::SendToCaller("waiting");
  EXPECT_EXIT(
      {
        platform::DeferTerminationSignals(30);
        ::raise(SIGTERM);
        status::DrainCallerOutput(status::CallerDrainTicks);
        std::fprintf(stderr, "ticks spent: %d\n", ticksSpent);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "ticks spent: 0\n");
}

}  // namespace
