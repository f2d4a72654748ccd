#include "config/utility_startup.h"

#include "config/companion_names.h"
#include "config/config_record.h"
#include "config/config_store.h"
#include "config/console_message.h"
#include "platform/dos_fs.h"
#include "platform/pstring.h"
#include "state/run_state.h"
#include "state/start_state.h"

namespace config {

namespace {

// An optional list is named only when the file exists beside the executable;
// an empty name means no such list.
void SetIfPresent(platform::PString<40>& field, std::string_view extension) {
  std::string name = CompanionName(extension);
  field = platform::FileExists(name) ? name : std::string();
}

}  // namespace

void InstallDefaults() {
  // Without a DOS path of its own the program cannot name its files; a later
  // start with a drive mapped onto its folder installs.
  if (OwnPath().empty()) {
    ConsoleMessage("Program folder not on a mapped drive: installation defaults not set.");
    return;
  }
  // The record's name fields hold 40 characters. Cut, the names would be
  // other files (VELTRANE.LO), or one file for the log and both lists.
  if (CompanionName(".LOG").size() > NameFieldLength) {
    ConsoleMessage("Program folder path too long for the file names: installation defaults not set.");
    return;
  }
  // Without a drive map of the sysop's, work folders go to the built-in
  // map's temporary drive rather than to the root of the host.
  if (const char temp = platform::DefaultWorkDrive(); temp != '\0')
    Config.WorkDrive = temp;
  else
    Config.WorkDrive = state::StartDirectory.empty() ? ' ' : state::StartDirectory[0];
  Config.LogFileName = CompanionName(".LOG");
  SetIfPresent(Config.DelListFileName, ".DEL");
  SetIfPresent(Config.AddListFileName, ".ADD");
  SetIfPresent(Config.CommentFileName, ".CMT");
  Config.BadListFileName = CompanionName(".BAD");
  SetIfPresent(Config.NotListFileName, ".NOT");
  Config.DidListFileName = CompanionName(".DID");
  Config.InstallState = InstallDone;
  StoreConfig();
}

void ReadWorkDriveInfo() {
  const platform::DriveClass driveClass = platform::GetDriveClass(Config.WorkDrive);
  int64_t freeSpace = 0;
  if (driveClass != platform::DriveClass::Invalid &&
      platform::DriveFreeSpace(Config.WorkDrive, freeSpace) != platform::DosOk)
    freeSpace = 0;
  state::SetWorkDriveInfo(driveClass, freeSpace);
}

void UtilityStartup() {
  // The screen layer needs no re-initialisation here: the console model is
  // built on first use.
  state::SetFileListName(CompanionName(".LST"));
  state::StartRunStopwatch();
  state::SetStartDirectory(platform::CurrentDirectory());  // whole: cut, it names another folder
  if (Config.InstallState == InstallFresh) InstallDefaults();
  ReadWorkDriveInfo();
  // The method sets are constants (methods.h); nothing to fill in.
}

}  // namespace config
