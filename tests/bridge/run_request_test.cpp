// The request of the board's starter: what a run may be given, and what no
// DOS board could have written and is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/run_files.h"
#include "bridge/run_request.h"
#include "platform/dos_fs.h"

namespace {

// Builds the four CRLF-ended lines of a request: the marker line, the command tail, the board
// folder and the node id. For example, Request("A.ZIP") gives "VELTRANE
// REQUEST\r\nA.ZIP\r\nC:\WC\r\n2\r\n".
std::string Request(const std::string& tail, const std::string& folder = "C:\\WC", const std::string& node = "2") {
  return "VELTRANE REQUEST\r\n" + tail + "\r\n" + folder + "\r\n" + node + "\r\n";
}

class RunRequestTest : public ::testing::Test {
 protected:
  // Each test gets a known drive map, C on /srv/bbs/c and V on /opt/veltrane, so that folder
  // checks are repeatable; TearDown reloads the map so later tests do not see this one.
  void SetUp() override { platform::SetDriveMap("C=/srv/bbs/c;V=/opt/veltrane"); }
  void TearDown() override { platform::ReloadDriveMap(); }
};

TEST_F(RunRequestTest, ReadsTheStartersRequest) {
  bridge::RunRequest request;
  // The tail is split on runs of spaces and tabs. The folder, given in lower case with a trailing
  // backslash, comes back as "C:\WC". An empty returned string means no fault.
  ASSERT_EQ(bridge::ReadRunRequest(Request("  -N2  /s\tC:\\WC\\FILES\\UPLOADS\\*.ZIP -!", "c:\\wc\\"), request), "");
  EXPECT_EQ(request.arguments, (std::vector<std::string>{"-N2", "/s", "C:\\WC\\FILES\\UPLOADS\\*.ZIP", "-!"}));
  EXPECT_EQ(request.folder, "C:\\WC");
  EXPECT_EQ(request.nodeId, "2");

  // An empty tail gives no arguments, a drive root keeps its backslash, and an empty node id is
  // taken as it stands.
  ASSERT_EQ(bridge::ReadRunRequest(Request("", "C:\\", ""), request), "");
  EXPECT_TRUE(request.arguments.empty());
  EXPECT_EQ(request.folder, "C:\\");
  EXPECT_EQ(request.nodeId, "");
}

TEST_F(RunRequestTest, RefusesWhatNoBoardWrites) {
  struct Case {
    std::string text;
    std::string fault;  // the start of the fault's text
  };
  // A case is matched on the start of the fault text only, so any detail after it may change. The
  // 1100-space case is refused for its overall size before any line is looked at.
  const std::vector<Case> cases = {
      {Request("C:\\UP\\A.ZIP;rm -rf /"), "shell characters"},
      {Request("C:\\UP\\A.ZIP$(id)"), "shell characters"},
      {Request("C:\\UP\\A.ZIP|mail"), "shell characters"},
      {Request("`id`"), "shell characters"},
      {Request("C:\\UP\\A.ZIP&"), "shell characters"},
      {Request("'A.ZIP'"), "shell characters"},
      {Request("A\x1b.ZIP"), "a control character"},
      {Request("--serve"), "a long option"},
      {Request("--help"), "a long option"},
      {Request("/etc/shadow"), "a host path"},
      {Request("-L/tmp/log"), "a host path"},
      {Request("A.ZIP", "Q:\\"), "a folder outside the drive map"},
      {Request("A.ZIP", "C:\\WC\\..\\.."), "a folder outside the drive map"},
      {Request("A.ZIP", "C:\\WC\\.."), "a folder outside the drive map"},
      {Request("A.ZIP", "C:\\..."), "a folder outside the drive map"},
      {Request("A.ZIP", "C:\\WC\\\\X"), "a folder outside the drive map"},
      {Request("A.ZIP", "C:WC"), "no DOS folder"},
      {Request("A.ZIP", "WC"), "no DOS folder"},
      {Request("A.ZIP", "/srv/bbs/c"), "no DOS folder"},
      {Request("A.ZIP", "C:\\W;C"), "no DOS folder"},
      {Request("A.ZIP", "C:\\WC", "2;id"), "a node id that is no number"},
      {Request("A.ZIP", "C:\\WC", "123456789"), "a node id longer"},
      {"A.ZIP\r\nC:\\WC\r\n2\r\n", "no request"},
      {Request("A.ZIP") + "B.ZIP\r\n", "not four lines"},
      {Request(std::string(128, 'A')), "a command tail longer"},
      {Request(std::string(1100, ' ')), "longer than any request"},
  };
  for (const Case& c : cases) {
    bridge::RunRequest request;
    // The arguments are seeded with a marker value so each case proves that a refused request
    // leaves the record's arguments as they were.
    request.arguments = {"untouched"};
    const std::string fault = bridge::ReadRunRequest(c.text, request);
    EXPECT_EQ(fault.substr(0, c.fault.size()), c.fault) << c.text;
    EXPECT_EQ(request.arguments, std::vector<std::string>{"untouched"}) << c.text;
  }
}

TEST(RunTimeLimitTest, AMinuteTimerComesOnTopOfTheServicesLimit) {
  const auto limit = [](std::vector<std::string> arguments) {
    bridge::RunRequest request;
    request.arguments = std::move(arguments);
    // The minutes of the last -M or /m option, times 60, are added to the service's own 1800
    // seconds. "-M60" gives 1800 + 3600 = 5400. A value over 1440, one that is not a number, or an
    // empty one adds nothing.
    return bridge::RunTimeLimitSeconds(request, 1800);
  };
  EXPECT_EQ(limit({"C:\\UP\\A.ZIP"}), 1800);
  EXPECT_EQ(limit({"-N99", "-F", "-M60"}), 1800 + 3600);
  EXPECT_EQ(limit({"/m1440"}), 1800 + 86400);
  EXPECT_EQ(limit({"-M60", "-M1441"}), 1800);  // the last one switches the timer off
  EXPECT_EQ(limit({"-MX"}), 1800);
  EXPECT_EQ(limit({"-M"}), 1800);
}

TEST(RunFilesTest, RequestNamesInAnyCase) {
  std::string stem;
  EXPECT_TRUE(bridge::RequestStem("VT2.REQ", stem));
  EXPECT_EQ(stem, "VT2");
  EXPECT_TRUE(bridge::RequestStem("vt12345.req", stem));
  EXPECT_EQ(stem, "VT12345");
  // Only "VT" with one to five digits and ".REQ" passes, in any case, and the stem comes back
  // upper-cased. Six digits, no digits, another prefix or extension, or anything after ".REQ" is
  // rejected.
  for (const char* other : {"VT.REQ", "VT2.RQ$", "VT2.ACK", "VTX.REQ", "VT123456.REQ", "XT2.REQ", "VT2.REQ.new"})
    EXPECT_FALSE(bridge::RequestStem(other, stem)) << other;
}

}  // namespace
