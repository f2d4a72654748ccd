// The command-line switches applied over the configuration in memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/virus_scan.h"
#include "config/config_record.h"
#include "config/methods.h"
#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "platform/pstring.h"
#include "state/node_state.h"
#include "state/run_state.h"
#include "status/status_screen.h"

namespace {

// The activity code a switch takes from the run mode it was given in.
config::ActivityWhen WhenOf(state::RunModeValue mode) { return static_cast<config::ActivityWhen>(mode); }

namespace fs = std::filesystem;
using config::Config;

// Each test gets a fresh temporary host folder mapped as drives T: and W:, a known Config and
// reset run state. TearDown puts back the global Config and the working directory, so later tests
// do not inherit them.
class CommandLineTest : public ::testing::Test {
 protected:
  // canonical needs the folder to exist, so it runs after create_directories. The drive map is
  // then built from the canonical path before ChangeDirectory tries to resolve T:.
  void SetUp() override {
    saved_ = Config;
    savedCwd_ = fs::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder name joins the test name and the process id, for example
    // entry_cl_EverySwitchOfTheTable_1234. Tests and concurrent test processes therefore never
    // share a folder.
    host_ = fs::path(::testing::TempDir()) / ("entry_cl_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    // Leftovers from an earlier run with the same name and id are cleared, so the setup starts
    // empty.
    fs::remove_all(host_);
    fs::create_directories(host_ / "logs");
    fs::create_directories(host_ / "failed");
    // These three files are what -Flist.txt, -Jdel.lst and -Zcomment.txt find under T:\. The
    // NO/NONE/GONE names in the table stay missing.
    std::ofstream(host_ / "list.txt") << "C:\\X.ZIP\r\n";
    std::ofstream(host_ / "del.lst") << "ADVERT.TXT\r\n";
    std::ofstream(host_ / "comment.txt") << "Our board\r\n";
    // Resolved after the files exist, so the host paths later tests build from host_ match the
    // prefix given to the drive map.
    host_ = fs::canonical(host_);
    // Both letters map to the same folder. W: is mapped so -WW is accepted as a work drive, while
    // -WQ names an unmapped letter and is refused.
    platform::SetDriveMap("T=" + host_.string() + ";W=" + host_.string());
    ASSERT_EQ(platform::ChangeDirectory("T:\\"), platform::DosOk);
    Reset();
    platform::SetTestTicks(5000);  // the timer cases read remaining ticks
    // Starting from a default record and then setting OLD values lets a refused switch be told
    // apart from one that took effect. For example, a refused -JNONE.LST must leave T:\OLD.DEL.
    Config = config::ConfigRecord{};
    Config.DefaultMethod = config::MethodZip;
    Config.LogFileName = "T:\\VELTRANE.LOG";
    Config.DelListFileName = "T:\\OLD.DEL";
    Config.CommentFileName = "T:\\OLD.CMT";
    Config.RelocatePath = "T:\\OLD";
    // None, Keep and Never are the baselines that -R, -T, -G and -Y visibly change.
    Config.FailedDisposition = config::Disposition::None;
    Config.WorkDrive = 'T';
    Config.TimeStampOption = config::TimeStamp::Keep;
    Config.ImageWhen = config::ActivityWhen::Never;
    Config.WriteDescWhen = config::ActivityWhen::Never;
    Config.ReadDescWhen = config::ActivityWhen::Never;
  }
  // The working directory is restored before host_ is removed, since the test moved the process
  // onto T:, which is this folder.
  void TearDown() override {
    Config = saved_;
    Reset();
    platform::ClearTestTicks();
    fs::current_path(savedCwd_);
    fs::remove_all(host_);
  }
  // Returns the run state to its interactive defaults between table rows. T:\VELTRANE.LST is what
  // a bare -F or a refused -F must leave, five BEL characters let -Q be seen emptying AlarmBells,
  // and the status text is cleared so no earlier message carries over.
  static void Reset() {
    state::SetRunMode(state::RunModeValue::Interactive);
    state::ClearRunOption(state::AllBits);
    state::SetFileSpec({});
    state::SetFileListName("T:\\VELTRANE.LST");
    app::AlarmBells = std::string(5, '\a');
    state::SetNodeOverride(0);
    status::SetLastStatusText({});
  }

  // The canonical temporary folder that both T: and W: map to.
  fs::path host_;
  fs::path savedCwd_;
  // Config as it was before SetUp, put back by TearDown.
  config::ConfigRecord saved_;
};

// One row of the table: parameters parsed together in order, a predicate on the resulting state,
// and the status text expected.
struct SwitchCase {
  std::vector<std::string> parameters;
  std::function<bool()> holds;
  const char* message;  // the status message the parser leaves, "" for none
};

// WhenOf casts the run mode into an activity code. The order rows show that a switch takes the
// mode current when it is parsed: -F then -GL gives EventBatch, while -GL then -F keeps
// Interactive although the run ends in Event mode.
TEST_F(CommandLineTest, EverySwitchOfTheTable) {
  // Worked values: -M1440 is 1440 minutes, one day, so it equals TicksPerDay. -M10 leaves 10 × 60
  // = 600 seconds. An out-of-range -M1441 or -MX turns an armed timer off, and an unknown -CEXE or
  // -VMAYBE leaves the setting as it was.
  const std::vector<SwitchCase> cases = {
      {{"-A30"}, [] { return Config.MaxAgeDays == 30 && Config.RejectBasis == config::Reject::ByAge; }, ""},
      {{"-AX"}, [] { return Config.MaxAgeDays == 0 && Config.RejectBasis == config::Reject::None; }, ""},
      {{"-A"}, [] { return Config.RejectBasis == config::Reject::None; }, ""},
      {{"-B-"}, [] { return Config.DisplayToCaller; }, ""},
      {{"-B"}, [] { return !Config.DisplayToCaller; }, ""},
      {{"-CZOO"}, [] { return Config.DefaultMethod == config::MethodZoo; }, ""},
      {{"-CARJ"}, [] { return Config.DefaultMethod == config::MethodArj; }, ""},
      {{"-CEXE"}, [] { return Config.DefaultMethod == config::MethodZip; }, ""},
      {{"-cnone"}, [] { return Config.DefaultMethod == config::MethodNone; }, ""},
      {{"-D"}, [] { return Config.SelectiveScan; }, ""},
      {{"-E"}, [] { return Config.CompressNonCompressed; }, ""},
      {{"-X"}, [] { return Config.ExcludeRecompress; }, ""},
      {{"-F"}, [] { return state::RunMode == state::RunModeValue::Event && state::FileListName == "T:\\VELTRANE.LST"; }, ""},
      {{"-Flist.txt"},
       [] { return state::RunMode == state::RunModeValue::Interactive && state::FileListName == "LIST.TXT" && Config.VirusScanEnabled; },
       ""},
      {{"-FNOLIST.TXT"},
       [] { return state::FileListName == "T:\\VELTRANE.LST" && !Config.VirusScanEnabled; },
       "NOLIST.TXT does not exists!"},
      {{"-GL"}, [] { return Config.GifLiteSelect && Config.ImageWhen == WhenOf(state::RunModeValue::Interactive); }, ""},
      {{"-F", "-GL"}, [] { return Config.GifLiteSelect && Config.ImageWhen == config::ActivityWhen::EventBatch; }, ""},
      {{"-GL", "-F"}, [] { return Config.ImageWhen == WhenOf(state::RunModeValue::Interactive) && state::RunMode == state::RunModeValue::Event; }, ""},
      {{"-GT"}, [] { return Config.GifTestSelect && !Config.GifLiteSelect; }, ""},
      {{"-G2"}, [] { return Config.GifToJpgSelect && !Config.GifLiteSelect; }, ""},
      {{"-GJ"}, [] { return Config.JpgToGifSelect && !Config.GifLiteSelect; }, ""},
      {{"-G"}, [] { return Config.GifLiteSelect; }, ""},
      {{"-Jdel.lst"}, [] { return Config.DelListFileName == "DEL.LST"; }, ""},
      {{"-JNONE.LST"}, [] { return Config.DelListFileName == "T:\\OLD.DEL"; }, "NONE.LST does not exists!"},
      {{"-KH"}, [] { return Config.FlowControl == config::Flow::Hardware; }, ""},
      {{"-KS"}, [] { return Config.FlowControl == config::Flow::Software; }, ""},
      {{"-KX"}, [] { return Config.FlowControl == config::Flow::None; }, ""},
      {{"-LT:\\LOGS\\RUN.LOG"}, [] { return Config.LogFileName == "T:\\LOGS\\RUN.LOG"; }, ""},
      {{"-LRUN.LOG"}, [] { return Config.LogFileName == "RUN.LOG"; }, ""},
      {{"-LT:\\NOWHERE\\RUN.LOG"},
       [] { return Config.LogFileName == "T:\\VELTRANE.LOG"; },
       "T:\\NOWHERE directory does not exist!"},
      {{"-M1440"}, [] { return state::HasOption(state::MinuteTimerOn) && state::MinuteTimer.RemainingTicks() == platform::TicksPerDay; }, ""},
      {{"-M10"}, [] { return state::HasOption(state::MinuteTimerOn) && state::MinuteTimer.RemainingSeconds() == 600; }, ""},
      {{"-M10", "-M1441"}, [] { return !state::HasOption(state::MinuteTimerOn); }, ""},
      {{"-M10", "-MX"}, [] { return !state::HasOption(state::MinuteTimerOn); }, ""},
      {{"-N7"}, [] { return state::NodeOverride == 7; }, ""},
      {{"-N7", "-NX"}, [] { return state::NodeOverride == 0; }, ""},
      {{"-Q"}, [] { return app::AlarmBells.empty(); }, ""},
      {{"-RT:\\FAILED"}, [] { return Config.FailedDisposition == config::Disposition::Move && Config.RelocatePath == "T:\\FAILED"; }, ""},
      {{"-RT:\\MISSING"},
       [] { return Config.FailedDisposition == config::Disposition::None && Config.RelocatePath == "T:\\OLD"; },
       "T:\\MISSING directory does not exist!"},
      {{"-R"}, [] { return Config.FailedDisposition == config::Disposition::None; }, ""},
      {{"-S"}, [] { return state::HasOption(state::SubDirectories); }, ""},
      {{"-TC"}, [] { return Config.TimeStampOption == config::TimeStamp::Current && !Config.UpdateWildcatDate; }, ""},
      {{"-TOW"}, [] { return Config.TimeStampOption == config::TimeStamp::Oldest && Config.UpdateWildcatDate; }, ""},
      {{"-TY"}, [] { return Config.TimeStampOption == config::TimeStamp::Youngest; }, ""},
      {{"-TC", "-TK"}, [] { return Config.TimeStampOption == config::TimeStamp::Keep; }, ""},
      {{"-TXW"}, [] { return Config.TimeStampOption == config::TimeStamp::Keep && Config.UpdateWildcatDate; }, ""},
      {{"-VON"}, [] { return Config.VirusScanEnabled; }, ""},
      {{"-VON", "-VOFF"}, [] { return !Config.VirusScanEnabled; }, ""},
      {{"-VON", "-VMAYBE"}, [] { return Config.VirusScanEnabled; }, ""},
      {{"-WW"}, [] { return Config.WorkDrive == 'W'; }, ""},
      {{"-WQ"}, [] { return Config.WorkDrive == 'T'; }, ""},
      {{"-Y"}, [] { return Config.WriteDescWhen == WhenOf(state::RunModeValue::Interactive) && Config.ReadDescWhen == WhenOf(state::RunModeValue::Interactive); }, ""},
      {{"-F", "-YW"}, [] { return Config.WriteDescWhen == config::ActivityWhen::EventBatch && Config.ReadDescWhen == config::ActivityWhen::Never; }, ""},
      {{"-F", "-YR"}, [] { return Config.ReadDescWhen == config::ActivityWhen::EventBatch && Config.WriteDescWhen == config::ActivityWhen::Never; }, ""},
      {{"-YQ"}, [] { return Config.WriteDescWhen == config::ActivityWhen::Never && Config.ReadDescWhen == config::ActivityWhen::Never; }, ""},
      {{"-Z"}, [] { return Config.CommentFileName.Empty(); }, ""},
      {{"-Zcomment.txt"}, [] { return Config.CommentFileName == "COMMENT.TXT"; }, ""},
      {{"-ZGONE.TXT"}, [] { return Config.CommentFileName.Empty(); }, "GONE.TXT file does not exist!"},
      {{"/D", "/S"}, [] { return Config.SelectiveScan && state::HasOption(state::SubDirectories); }, ""},
      {{"-D-", "-E-", "-X-"},
       [] { return !Config.SelectiveScan && !Config.CompressNonCompressed && !Config.ExcludeRecompress; },
       ""},
      {{"-H", "-I", "-O", "-P", "-U", "-!", "-", "/"}, [] { return state::FileSpec.empty(); }, ""},
      {{"*.zip"}, [] { return state::FileSpec == "*.ZIP"; }, ""},
      {{"A.ZIP", "c:\\up\\b.arj"}, [] { return state::FileSpec == "C:\\UP\\B.ARJ"; }, ""},
      {{std::string(80, 'n')}, [] { return state::FileSpec == std::string(80, 'N'); }, ""},
  };
  // Snapshot taken after SetUp, so each row starts from the same Config whatever the earlier rows
  // changed.
  const config::ConfigRecord start = Config;
  for (const SwitchCase& c : cases) {
    std::string shown;
    // The parameters joined with spaces label a failing row in the test output.
    for (const std::string& p : c.parameters) shown += p + " ";
    Config = start;
    Reset();
    // Parsed against run state that Reset just restored; the row's message is compared exactly,
    // with "" meaning the parser left none.
    app::ParseCommandLine(c.parameters);
    EXPECT_TRUE(c.holds()) << shown;
    EXPECT_EQ(status::LastStatusText, c.message) << shown;
  }
}

TEST_F(CommandLineTest, HostPathsBecomeDosPaths) {
  app::ParseCommandLine({(host_ / "logs" / "*.zip").string(), "-L" + (host_ / "logs" / "run.log").string(),
                         "-F" + (host_ / "list.txt").string(), "-R" + (host_ / "failed").string()});
  EXPECT_EQ(state::FileSpec, "T:\\LOGS\\*.ZIP");
  EXPECT_EQ(Config.LogFileName, "T:\\LOGS\\RUN.LOG");
  EXPECT_EQ(state::FileListName, "T:\\LIST.TXT");
  EXPECT_EQ(Config.RelocatePath, "T:\\FAILED");
  EXPECT_EQ(status::LastStatusText, "");
}

TEST_F(CommandLineTest, HostPathOnNoDriveIsRefused) {
  Config.LogFileName = "T:\\VELTRANE.LOG";
  // The unmapped file spec is dropped and A.ZIP stays. The unmapped -L is refused with the host
  // path quoted as given, and the log name stays.
  app::ParseCommandLine({"A.ZIP", "/nowhere/at/all/*.zip", "-L/nowhere/at/all.log"});
  EXPECT_EQ(state::FileSpec, "A.ZIP");
  EXPECT_EQ(Config.LogFileName, "T:\\VELTRANE.LOG");
  EXPECT_EQ(status::LastStatusText, "/nowhere/at/all.log is on no drive!");
}

// A name cut to its field would be another file or folder: the upload's
// path and the file list are held whole; a name the configuration's 40
// characters cannot hold is refused and the setting stays.
TEST_F(CommandLineTest, LongNamesAreHeldWholeOrRefusedNeverCut) {
  // Both upload paths are well over 40 characters, yet FileSpec must hold each one exactly.
  const std::string upload = "T:\\WC\\FILES\\UPLOADS\\AREA0001\\INCOMING\\FROM_NODE_TWO\\VIRUS.ZIP";  // 62
  const std::string deeper = "T:\\WC\\FILES\\UPLOADS\\AREA0001\\INCOMING\\FROM_THE_CALLERS_OF_NODE_TWO\\VIRUS.ZIP";
  app::ParseCommandLine({upload});
  EXPECT_EQ(state::FileSpec, upload);
  app::ParseCommandLine({deeper});
  EXPECT_EQ(state::FileSpec, deeper);

  // deep is 3 + 30 + 1 + 30 = 64 characters, so every name under it exceeds 40. The files exist so
  // that any refusal below comes from length, not from a missing file.
  const std::string d = std::string(30, 'D'), e = std::string(30, 'E');
  fs::create_directories(host_ / d / e);
  std::ofstream(host_ / d / e / "list.txt") << "C:\\X.ZIP\r\n";
  std::ofstream(host_ / d / e / "del.lst") << "ADVERT.TXT\r\n";
  std::ofstream(host_ / d / e / "comment.txt") << "Our board\r\n";
  const std::string deep = "T:\\" + d + "\\" + e;
  // The file list is also held whole: 64 + 9 = 73 characters.
  app::ParseCommandLine({"-F" + deep + "\\LIST.TXT"});
  EXPECT_EQ(state::FileListName, deep + "\\LIST.TXT");

  struct Case {
    std::string parameter;
    std::function<bool()> holds;
  };
  const Case cases[] = {
      {"-R" + deep, [] { return Config.RelocatePath == "T:\\OLD" && Config.FailedDisposition == config::Disposition::None; }},
      {"-J" + deep + "\\DEL.LST", [] { return Config.DelListFileName == "T:\\OLD.DEL"; }},
      {"-Z" + deep + "\\COMMENT.TXT", [] { return Config.CommentFileName.Empty(); }},
      {"-L" + deep + "\\RUN.LOG", [] { return Config.LogFileName == "T:\\VELTRANE.LOG"; }},
  };
  const config::ConfigRecord start = Config;
  for (const Case& c : cases) {
    // Each case starts from the same Config with a cleared status, so the message compared is that
    // case's own.
    Config = start;
    status::SetLastStatusText({});
    app::ParseCommandLine({c.parameter});
    EXPECT_TRUE(c.holds()) << c.parameter;
    // The expected message is the refused name (the parameter without its two-character switch)
    // plus " name is too long!", passed through platform::Cut with 40.
    EXPECT_EQ(status::LastStatusText, platform::Cut(c.parameter.substr(2) + " name is too long!", 40)) << c.parameter;
  }
}

// -M0 still arms the timer: at tick 1000 it has not run out, and one tick later it has.
TEST_F(CommandLineTest, ZeroMinuteTimerRunsOutAfterOneTick) {
  platform::SetTestTicks(1000);
  app::ParseCommandLine({"-M0"});
  ASSERT_TRUE(state::HasOption(state::MinuteTimerOn));
  EXPECT_FALSE(state::MinuteTimer.Expired());
  platform::SetTestTicks(1001);
  EXPECT_TRUE(state::MinuteTimer.Expired());
}

// Only plain decimal digits that fit int32_t are accepted. 2147483647, the int32_t maximum,
// parses, but 2147483648, one more, fails. Signs, blanks, exponent and hex forms fail too.
TEST(ParseNumberTest, DigitsOnlyAndInRange) {
  // Starting at -1 shows that the parse of "0" really wrote v.
  int32_t v = -1;
  EXPECT_TRUE(app::ParseNumber("0", v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(app::ParseNumber("2147483647", v));
  EXPECT_EQ(v, 2147483647);
  for (const char* bad : {"", "-5", "+5", " 5", "5 ", "2147483648", "99999999999", "1e3", "0x10"})
    EXPECT_FALSE(app::ParseNumber(bad, v)) << bad;
}

}  // namespace
