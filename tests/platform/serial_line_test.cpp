// The caller's serial line on a pseudo-terminal standing in for the modem.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/caller_line.h"
#include "platform/serial_line.h"
#include "shared/modem_pty.h"

namespace {

using platform::LineFlow;
using platform::SerialLine;
using test_support::ModemPty;
using test_support::SameSettings;

// The error code starts at -1, so a successful Open must set it to 0 itself. The line is returned
// even when null, so each caller still needs its own ASSERT before using it.
std::unique_ptr<SerialLine> OpenOrFail(const std::string& device, LineFlow flow) {
  int error = -1;
  std::unique_ptr<SerialLine> line = SerialLine::Open(device, flow, error);
  EXPECT_NE(line, nullptr) << device << ": " << std::strerror(error);
  EXPECT_EQ(error, 0);
  return line;
}

// The descriptors the process holds on the device.
std::vector<int> HeldDescriptors(const std::string& device) {
  std::vector<int> held;
  // Each entry under /proc/self/fd is a symlink to what that descriptor has open. The error_code
  // overload of read_symlink does not throw, so an entry that cannot be read is just skipped.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (std::filesystem::read_symlink(entry.path(), ec) == device && !ec)
      held.push_back(std::atoi(entry.path().filename().c_str()));
  }
  return held;
}

// The test runs once per flow mode, each time on a fresh pseudo-terminal. It checks that opening
// changes only HUPCL and the flow-control bits, and that closing the line leaves HUPCL cleared.
TEST(SerialLine, KeepsTheBoardsSettingsAndNeverHangsUp) {
  struct Case {
    LineFlow flow;
    tcflag_t control, input;  // what the flow control adds while the line is open
  };
  for (const Case& c : {Case{LineFlow::None, 0, 0}, Case{LineFlow::Hardware, CRTSCTS, 0},
                        Case{LineFlow::Software, 0, IXON | IXOFF}}) {
    ModemPty pty;
    ASSERT_TRUE(pty.Ready());
    const termios board = pty.Settings();
    // This is a precondition: the board must start with HUPCL set, or the check that opening
    // clears it would prove nothing.
    ASSERT_NE(board.c_cflag & HUPCL, 0u);

    std::unique_ptr<SerialLine> line = OpenOrFail(pty.Device(), c.flow);
    ASSERT_NE(line, nullptr);
    termios open = pty.Settings();
    EXPECT_EQ(open.c_cflag & HUPCL, 0u) << "closing must not hang the caller up";
    EXPECT_FALSE(line->HangsUpOnClose());
    EXPECT_EQ(open.c_cflag & CRTSCTS, c.control);
    EXPECT_EQ(open.c_iflag & (IXON | IXOFF), c.input);
    // The input bits that software flow control adds are removed here. SameSettings is then told
    // to ignore only HUPCL and the control bits, so any other change the line made still fails the
    // comparison.
    open.c_iflag &= ~c.input;
    EXPECT_TRUE(SameSettings(open, board, HUPCL | c.control)) << "speed, size and parity stay as the board left them";

    // The five bytes of "hello" must all be taken in one call and arrive unchanged on the modem
    // side.
    EXPECT_EQ(line->Write("hello").taken, 5u);
    EXPECT_EQ(pty.Receive(), "hello");
    line->Close();
    // After Close, HUPCL is still cleared. Everything else, such as speed, size and parity,
    // matches the board's original settings.
    const termios after = pty.Settings();
    EXPECT_EQ(after.c_cflag & HUPCL, 0u);
    EXPECT_TRUE(SameSettings(after, board, HUPCL));
  }
}

TEST(SerialLine, IsOpenedForNoChildAndWithoutWaiting) {
  ModemPty pty;
  ASSERT_TRUE(pty.Ready());
  std::unique_ptr<SerialLine> line = OpenOrFail(pty.Device(), LineFlow::None);
  ASSERT_NE(line, nullptr);
  // The board's descriptor waits; the line's is the one that does not.
  int lineFd = -1;
  // The pseudo-terminal object holds a descriptor on the same device, so two are expected here.
  // Only the line's descriptor has O_NONBLOCK set. If none has it, lineFd stays -1 and the ASSERT
  // below stops the test.
  for (int fd : HeldDescriptors(pty.Device()))
    if ((::fcntl(fd, F_GETFL) & O_NONBLOCK) != 0) lineFd = fd;
  ASSERT_GE(lineFd, 0);
  // The close-on-exec flag keeps the line's descriptor out of any program the process starts.
  EXPECT_NE(::fcntl(lineFd, F_GETFD) & FD_CLOEXEC, 0);
}

TEST(SerialLine, WritesNeverBlockAndGoOnWhenTheCallerReads) {
  ModemPty pty;
  ASSERT_TRUE(pty.Ready());
  std::unique_ptr<SerialLine> line = OpenOrFail(pty.Device(), LineFlow::None);
  ASSERT_NE(line, nullptr);
  const std::string chunk(1000, 'x');
  size_t written = 0;
  // The test writes 1000-byte chunks until the line takes nothing. A full line reports 0 bytes
  // taken with error 0, not an error code, and that is what ends the loop.
  for (;;) {
    const platform::LineWrite w = line->Write(chunk);
    ASSERT_EQ(w.error, 0);
    if (w.taken == 0) break;
    written += w.taken;
    // The 100,000,000-byte cap keeps the loop from running forever if the line never fills.
    ASSERT_LT(written, 100u * 1000 * 1000) << "the line never filled";
  }
  line->WaitWritable(10);  // returns although no room came
  EXPECT_TRUE(line->Carrier()) << "a full line still has its caller";
  // The modem side receives exactly the number of bytes counted, so partly taken chunks were
  // counted correctly.
  EXPECT_EQ(pty.Receive().size(), written);
  // Once the modem side has read, the line has room again and a write takes bytes.
  EXPECT_GT(line->Write(chunk).taken, 0u);
}

TEST(SerialLine, CarrierLastsWhileTheCallersEndIsOpen) {
  ModemPty pty;
  ASSERT_TRUE(pty.Ready());
  std::unique_ptr<SerialLine> line = OpenOrFail(pty.Device(), LineFlow::Hardware);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->Carrier());
  pty.HangUp();
  // After HangUp the carrier is gone; the message on this check says poll reports it. A write then
  // takes nothing and fails with EIO, and the carrier stays lost.
  EXPECT_FALSE(line->Carrier()) << "poll reports the hang-up";
  const platform::LineWrite w = line->Write("lost");
  EXPECT_EQ(w.taken, 0u);
  EXPECT_EQ(w.error, EIO);
  EXPECT_FALSE(line->Carrier());
  line->Close();  // refused by the hung-up device, harmlessly
}

TEST(SerialLine, ALineThatIsNoTerminalIsRefused) {
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / ("serial_line_" + std::to_string(::getpid()));
  // A regular file is written inside a per-process folder. Together with the folder itself and a
  // name that does not exist, it gives three paths that are not terminals.
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "plain") << "not a modem";
  struct Case {
    std::string device;
    int error;
  };
  // Each kind of path gives its own errno: a missing name gives ENOENT, a plain file gives ENOTTY,
  // and a directory gives EISDIR.
  for (const Case& c : {Case{(folder / "missing").string(), ENOENT}, Case{(folder / "plain").string(), ENOTTY},
                        Case{folder.string(), EISDIR}}) {
    // The error code starts at 0 here, so every failing Open must write its own code.
    int error = 0;
    EXPECT_EQ(SerialLine::Open(c.device, LineFlow::None, error), nullptr) << c.device;
    EXPECT_EQ(error, c.error) << c.device;
  }
  std::filesystem::remove_all(folder);
}

TEST(CallerDevice, ComPortsAreTtySUnlessTheirVariableNamesAnother) {
  ::unsetenv("VELTRANE_COM1");
  ::setenv("VELTRANE_COM2", "/dev/ttyUSB0", 1);
  ::setenv("VELTRANE_COM3", "", 1);
  // With no variable set, COM n maps to /dev/ttyS(n-1), so COM1 is ttyS0. A variable set to an
  // empty string counts as unset, so COM3 falls back to /dev/ttyS2.
  EXPECT_EQ(platform::CallerDevice(1), "/dev/ttyS0");
  EXPECT_EQ(platform::CallerDevice(2), "/dev/ttyUSB0");
  EXPECT_EQ(platform::CallerDevice(3), "/dev/ttyS2");
  ::unsetenv("VELTRANE_COM2");
  ::unsetenv("VELTRANE_COM3");
}

}  // namespace
