// The caller's line relayed through the board: what the run sends lands in
// the relay file, and nothing while the board's port has no carrier.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/caller_line.h"
#include "platform/relay_line.h"

namespace {

namespace fs = std::filesystem;

// Returns the whole file as raw bytes, or an empty string if it cannot be opened.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets a folder of its own, named after the process id, and port 3 names the device
// "relay". TearDown unsets all three variables so no test sees another's relay files.
class RelayLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / ("relay_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    ::setenv("VELTRANE_COM3", "relay", 1);
  }
  void TearDown() override {
    for (const char* name : {"VELTRANE_COM3", platform::RelayFileVariable, platform::RelayNoCarrierVariable})
      ::unsetenv(name);
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

// Without the relay file variables set, opening the relay device fails: there is no line, the
// device name is still reported, and the error is nonzero.
TEST_F(RelayLineTest, ARunTheServiceDidNotStartHasNoRelay) {
  const platform::CallerLineOpening opening = platform::OpenCallerLine(3, platform::LineFlow::None);
  EXPECT_EQ(opening.line, nullptr);
  EXPECT_EQ(opening.device, "relay");
  EXPECT_NE(opening.error, 0);
}

// The carrier is taken as present exactly while the no-carrier file is absent. A refused write
// takes nothing, and its error is 0, so it is not a failure. Only the bytes written while carrier
// was present end up in the relay file.
TEST_F(RelayLineTest, BytesGoToTheFileWhileThePortHasCarrier) {
  const fs::path bytes = folder_ / "VT2.CAL", noCarrier = folder_ / "VT2.NOC";
  ::setenv(platform::RelayFileVariable, bytes.c_str(), 1);
  ::setenv(platform::RelayNoCarrierVariable, noCarrier.c_str(), 1);
  platform::CallerLineOpening opening = platform::OpenCallerLine(3, platform::LineFlow::Hardware);
  ASSERT_NE(opening.line, nullptr);
  platform::CallerLine& line = *opening.line;
  EXPECT_TRUE(line.Carrier());
  EXPECT_FALSE(line.HangsUpOnClose());
  EXPECT_EQ(line.Write("\x1b[2JHello").taken, 9u);

  std::ofstream(noCarrier).close();  // the starter's port lost its carrier
  EXPECT_FALSE(line.Carrier());
  const platform::LineWrite refused = line.Write("lost");
  EXPECT_EQ(refused.taken, 0u);
  EXPECT_EQ(refused.error, 0);

  fs::remove(noCarrier);  // and has it again
  EXPECT_EQ(line.Write(" again").taken, 6u);
  line.Close();
  EXPECT_EQ(ReadText(bytes), "\x1b[2JHello again");
}

}  // namespace
