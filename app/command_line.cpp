/*
 * Turns the process's parameters into configuration settings and run state, first to last, so a
 * later parameter overrides an earlier one. A switch's argument is upper-cased, or, for the path
 * switches, turned into an upper-case DOS path, and handed to the Apply routine of its letter.
 * Several routines read RunMode as set so far, so an empty -F placed before -G or -Y makes that
 * work due in the event run. A bad argument shows a message and usually leaves the setting alone;
 * -A, -M, -N and -Z instead clear theirs.
 */
#include "app/command_line.h"

#include <cstdint>

#include "app/virus_scan.h"
#include "config/choices.h"
#include "config/config_record.h"
#include "config/methods.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "state/node_state.h"
#include "state/run_state.h"
#include "status/status_screen.h"

namespace app {

namespace {

// One day; it is given to the timer in seconds, so the longest timer is 1440 * 60 = 86400.
constexpr int32_t LongestTimerMinutes = 1440;


// A host path (it holds "/", which no DOS path does) becomes its DOS path.
// False for one that lies on no mapped drive: the program could not name it.
bool DosForm(std::string_view text, std::string& dos) {
  // Text without a slash is taken as a DOS path and only upper-cased.
  if (text.find('/') == std::string_view::npos) {
    dos = platform::names::Upper(text);
    return true;
  }
  if (!platform::ToDosPath(text, dos)) {
    status::ShowStatus(status::Step::Message, std::string(text) + " is on no drive!");
    return false;
  }
  dos = platform::names::Upper(dos);
  return true;
}

// Switches whose argument names a file or a directory.
bool TakesPath(char letter) {
  return letter == 'F' || letter == 'J' || letter == 'L' || letter == 'R' || letter == 'Z';
}

void Say(std::string_view text) { status::ShowStatus(status::Step::Message, text); }

bool Dash(std::string_view argument) { return argument == "-"; }

// "-A30" sets MaxAgeDays to 30 and rejects by age. Any other argument, an empty one included,
// turns age rejection off.
void ApplyAge(std::string_view argument) {
  int32_t days = 0;
  if (ParseNumber(argument, days)) {
    config::Config.MaxAgeDays = days;
    config::Config.RejectBasis = config::Reject::ByAge;
  } else {
    config::Config.RejectBasis = config::Reject::None;
  }
}

// "-CZIP" matches the ".ZIP" entry of MethodTable. An unknown name leaves DefaultMethod as it was.
void ApplyMethod(std::string_view argument) {
  if (argument == "NONE") {
    config::Config.DefaultMethod = config::MethodNone;
    return;
  }
  const std::string dotted = "." + std::string(argument);
  for (config::MethodIndex m = config::MethodZip; m <= config::MethodZoo; ++m) {
    if (config::MethodTable[m] == dotted) {
      config::Config.DefaultMethod = m;
      return;
    }
  }
}

// A name the configuration's 40-character field cannot hold is refused, not
// cut: cut, it would name another file or folder.
bool FitsField(std::string_view argument) {
  if (argument.size() <= config::NameFieldLength) return true;
  Say(std::string(argument) + " name is too long!");
  return false;
}

// The activity setting that means "in this kind of run": the codes agree
// (upload run and ScanFile.Bat, event run and Event.Bat).
config::ActivityWhen WhenOfRunMode() { return static_cast<config::ActivityWhen>(state::RunMode); }

// An empty -F switches the run to event mode. A named file that exists also turns virus scanning
// on.
void ApplyFileList(std::string_view argument) {
  if (argument.empty()) {
    state::SetRunMode(state::RunModeValue::Event);
    return;
  }
  if (platform::FileExists(argument)) {
    state::SetFileListName(argument);
    config::Config.VirusScanEnabled = true;
  } else {
    Say(std::string(argument) + " does not exists!");
  }
}

void ApplyImages(std::string_view argument) {
  // The choices only add up: each -G sets one flag and none is ever cleared. Any other letter, or
  // no letter, selects GifLite.
  const char choice = argument.empty() ? ' ' : argument[0];
  switch (choice) {
    case 'T': config::Config.GifTestSelect = true; break;
    case '2': config::Config.GifToJpgSelect = true; break;
    case 'J': config::Config.JpgToGifSelect = true; break;
    default: config::Config.GifLiteSelect = true; break;
  }
  // The run mode as far as the switches know it: -F before -G makes image
  // work due in the event run.
  config::Config.ImageWhen = WhenOfRunMode();
}

void ApplyDeleteList(std::string_view argument) {
  if (!FitsField(argument)) return;
  if (platform::FileExists(argument))
    config::Config.DelListFileName = argument;
  else
    Say(std::string(argument) + " does not exists!");
}

void ApplyFlowControl(std::string_view argument) {
  if (argument == "H") config::Config.FlowControl = config::Flow::Hardware;
  if (argument == "S") config::Config.FlowControl = config::Flow::Software;
}

void ApplyLog(std::string_view argument) {
  // A name shorter than its argument means a folder was given. For example, "C:\LOGS\V.LOG" needs
  // C:\LOGS to exist before the name is stored.
  const std::string name = platform::names::FileNamePart(argument);
  if (name.size() < argument.size()) {
    const std::string dir = platform::names::DirectoryPart(argument);
    if (!platform::DirectoryExists(dir)) {
      Say(dir + " directory does not exist!");
      return;
    }
  }
  if (FitsField(argument)) config::Config.LogFileName = argument;
}

void ApplyMinuteTimer(std::string_view argument) {
  int32_t minutes = 0;
  // Accepts 0 to 1440 minutes, since ParseNumber takes no sign. Anything else turns the timer
  // option off.
  if (ParseNumber(argument, minutes) && minutes <= LongestTimerMinutes) {
    state::SetRunOption(state::MinuteTimerOn);
    state::StartMinuteTimer(minutes * 60);
  } else {
    state::ClearRunOption(state::MinuteTimerOn);
  }
}

void ApplyNode(std::string_view argument) {
  int32_t node = 0;
  // A non-number or a value above 65535 sets the override to 0.
  state::SetNodeOverride((ParseNumber(argument, node) && node <= UINT16_MAX) ? static_cast<uint16_t>(node) : 0);
}

void ApplyRelocate(std::string_view argument) {
  // An existing folder both switches failed uploads to being moved and names the folder they go
  // to.
  if (argument.empty() || !FitsField(argument)) return;
  if (platform::DirectoryExists(argument)) {
    config::Config.FailedDisposition = config::Disposition::Move;
    config::Config.RelocatePath = argument;
  } else {
    Say(std::string(argument) + " directory does not exist!");
  }
}

void ApplyTimeStamp(std::string_view argument) {
  // The first letter picks the stamp option, and a second letter W also sets the board date. For
  // example, "-TKW" keeps the stamp and updates the date; "-TX" changes nothing.
  const char option = argument.empty() ? ' ' : argument[0];
  switch (option) {
    case 'C': config::Config.TimeStampOption = config::TimeStamp::Current; break;
    case 'K': config::Config.TimeStampOption = config::TimeStamp::Keep; break;
    case 'O': config::Config.TimeStampOption = config::TimeStamp::Oldest; break;
    case 'Y': config::Config.TimeStampOption = config::TimeStamp::Youngest; break;
    default: break;
  }
  if (argument.size() >= 2 && argument[1] == 'W') config::Config.UpdateWildcatDate = true;
}

void ApplyVirusScan(std::string_view argument) {
  if (argument == "ON") config::Config.VirusScanEnabled = true;
  if (argument == "OFF") config::Config.VirusScanEnabled = false;
}

void ApplyWorkDrive(std::string_view argument) {
  if (argument.empty()) return;
  const char letter = argument[0];
  // The argument is already upper-case. Only a letter whose drive class is not Invalid becomes the
  // work drive.
  if (letter >= 'A' && letter <= 'Z' && platform::GetDriveClass(letter) != platform::DriveClass::Invalid)
    config::Config.WorkDrive = letter;
}

void ApplyDescriptions(std::string_view argument) {
  if (argument.empty()) {
    config::Config.WriteDescWhen = WhenOfRunMode();
    config::Config.ReadDescWhen = WhenOfRunMode();
  } else if (argument == "W") {
    config::Config.WriteDescWhen = WhenOfRunMode();
  } else if (argument == "R") {
    config::Config.ReadDescWhen = WhenOfRunMode();
  }
}

void ApplyComment(std::string_view argument) {
  // Every failing case clears the comment file name, so a bad -Z turns comments off rather than
  // keeping a configured file.
  if (argument.empty()) {
    config::Config.CommentFileName = "";
  } else if (!FitsField(argument)) {
    config::Config.CommentFileName = "";
  } else if (platform::FileExists(argument)) {
    config::Config.CommentFileName = argument;
  } else {
    Say(std::string(argument) + " file does not exist!");
    config::Config.CommentFileName = "";
  }
}

}  // namespace

// A parameter beginning with "/" is a switch unless it is an absolute host
// path: then a further "/" follows its first name ("/srv/bbs/FOO.ZIP").
bool IsSwitch(std::string_view parameter) {
  if (parameter.empty()) return false;
  if (parameter[0] == '-') return true;
  if (parameter[0] != '/') return false;
  return parameter.find('/', 1) == std::string_view::npos;
}

bool ParseNumber(std::string_view text, int32_t& value) {
  // At most ten digits are accepted, so the 64-bit sum cannot overflow before the limit test. For
  // example, "2147483648" passes the length check but fails against INT32_MAX.
  if (text.empty() || text.size() > 10) return false;
  int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n > INT32_MAX) return false;
  value = static_cast<int32_t>(n);
  return true;
}

void ApplySwitch(char letter, std::string_view argument) {
  switch (letter) {
    case 'A': ApplyAge(argument); break;
    // -B turns display to the caller on only with the argument "-". -D, -E and -X are the
    // opposite: "-" turns them off.
    case 'B': config::Config.DisplayToCaller = Dash(argument); break;
    case 'C': ApplyMethod(argument); break;
    case 'D': config::Config.SelectiveScan = !Dash(argument); break;
    case 'E': config::Config.CompressNonCompressed = !Dash(argument); break;
    case 'F': ApplyFileList(argument); break;
    case 'G': ApplyImages(argument); break;
    case 'J': ApplyDeleteList(argument); break;
    case 'K': ApplyFlowControl(argument); break;
    case 'L': ApplyLog(argument); break;
    case 'M': ApplyMinuteTimer(argument); break;
    case 'N': ApplyNode(argument); break;
    // -Q empties AlarmBells, silencing the alarm.
    case 'Q': AlarmBells.clear(); break;
    case 'R': ApplyRelocate(argument); break;
    case 'S': state::SetRunOption(state::SubDirectories); break;
    case 'T': ApplyTimeStamp(argument); break;
    case 'V': ApplyVirusScan(argument); break;
    case 'W': ApplyWorkDrive(argument); break;
    case 'X': config::Config.ExcludeRecompress = !Dash(argument); break;
    case 'Y': ApplyDescriptions(argument); break;
    case 'Z': ApplyComment(argument); break;
    default: break;  // -H -I -O -P -U -! and the rest: accepted, ignored
  }
}

void ParseCommandLine(const std::vector<std::string>& parameters) {
  for (const std::string& parameter : parameters) {
    std::string text;
    if (IsSwitch(parameter)) {
      // A lone "-" or "/" carries no letter and is skipped.
      if (parameter.size() < 2) continue;
      const char letter = platform::names::Upper(parameter[1]);
      const std::string_view rest = std::string_view(parameter).substr(2);
      // A path switch whose host path lies on no mapped drive is dropped whole, leaving its
      // setting as before.
      if (!TakesPath(letter))
        ApplySwitch(letter, platform::names::Upper(rest));
      else if (DosForm(rest, text))
        ApplySwitch(letter, text);
    } else if (DosForm(parameter, text)) {
      state::SetFileSpec(text);  // the board's upload path, whole: a cut one names another file
    }
  }
}

}  // namespace app
