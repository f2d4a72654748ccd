#pragma once
// The configuration record: every setting that governs processing. It lives
// as a 2646-byte block inside the executable (config_block.h); in memory it is
// the one process-global `Config`, decoded from that block before main runs.
#include <cstddef>
#include <cstdint>

#include "config/choices.h"
#include "config/methods.h"
#include "platform/pstring.h"

namespace config {

constexpr size_t ConfigBlockSize = 2646;
// The record's file-name and path fields hold this many characters.
constexpr size_t NameFieldLength = 40;

// An external program and the switches that precede its file arguments.
struct CommandEntry {
  platform::PString<12> Program;   // searched along the PATH when run
  platform::PString<40> Switches;
};

// InstallState values: a fresh executable still waits for its installation
// defaults; any other value counts as installed.
constexpr uint8_t InstallFresh = 10;
constexpr uint8_t InstallDone = 9;

// Field order and types of the stored block; offsets are in config_layout.h.
struct ConfigRecord {
  platform::PString<11> ConfigId;
  uint16_t Reserved1 = 0;
  uint8_t InstallState = 0;
  MethodIndex DefaultMethod = 0;
  TimeStamp TimeStampOption = TimeStamp::Keep;
  Reject RejectBasis = Reject::ByDate;
  int32_t MaxAgeDays = 0;
  uint16_t OldestDate = 0;  // day number (day_number.h)
  Disposition FailedDisposition = Disposition::Move;
  platform::PString<NameFieldLength> RelocatePath;
  bool SelectiveScan = false;
  bool ExcludeRecompress = false;
  bool CompressNonCompressed = false;
  char WorkDrive = 0;
  platform::PString<NameFieldLength> LogFileName;
  platform::PString<NameFieldLength> AddListFileName;
  platform::PString<NameFieldLength> DelListFileName;
  platform::PString<NameFieldLength> NotListFileName;
  platform::PString<NameFieldLength> BadListFileName;
  platform::PString<NameFieldLength> CommentFileName;
  platform::PString<NameFieldLength> DidListFileName;
  CommandEntry ScanCommand;
  bool VirusScanEnabled = false;
  CommandEntry ArjUnCompress;
  platform::PString<40> ArjNoPathSwitches;
  CommandEntry ArjCompress;
  CommandEntry ArjDelete;
  CommandEntry ArjComment;
  platform::PString<12> ArjSecurityNumber;
  platform::PString<40> ArjSecurityName;
  CommandEntry ZipUnCompress;
  platform::PString<40> ZipNoPathSwitches;
  CommandEntry ZipCompress;
  CommandEntry ZipDelete;
  CommandEntry ZipComment;
  CommandEntry LzhUnCompress;
  platform::PString<40> LzhNoPathSwitches;
  CommandEntry LzhCompress;
  CommandEntry LzhDelete;
  CommandEntry IceUnCompress;
  CommandEntry IceCompress;
  CommandEntry IceDelete;
  CommandEntry ArcUnCompress;
  CommandEntry ArcCompress;
  CommandEntry ArcDelete;
  CommandEntry PakUnCompress;
  CommandEntry PakCompress;
  CommandEntry PakDelete;
  bool GifToJpgSelect = false;
  CommandEntry GifToJpg;
  bool GifLiteSelect = false;
  CommandEntry GifLite;
  bool GifTestSelect = false;
  CommandEntry GifTest;
  bool JpgToGifSelect = false;
  CommandEntry JpgToGif;
  CommandEntry DwcUnCompress;
  CommandEntry DwcCompress;
  CommandEntry HypUnCompress;
  CommandEntry HypCompress;
  CommandEntry HypDelete;
  CommandEntry ZooUnCompress;
  CommandEntry ZooCompress;
  CommandEntry ZooDelete;
  CommandEntry Td0Test;
  platform::PString<255> MakeWildPath;
  bool DisplayToCaller = false;
  Flow FlowControl = Flow::None;
  bool WriteActivityLog = false;
  bool UpdateWildcatDate = false;
  ActivityWhen ScanWhen = ActivityWhen::UploadBatch;
  uint8_t PassedDelaySeconds = 0;
  ActivityWhen AddWhen = ActivityWhen::UploadBatch;
  uint8_t FailedDelaySeconds = 0;
  ActivityWhen DeleteWhen = ActivityWhen::UploadBatch;
  ActivityWhen WriteDescWhen = ActivityWhen::UploadBatch;
  ActivityWhen ReadDescWhen = ActivityWhen::UploadBatch;
  ActivityWhen CompressWhen = ActivityWhen::UploadBatch;
  ActivityWhen ImageWhen = ActivityWhen::UploadBatch;
  ActivityWhen CommentWhen = ActivityWhen::UploadBatch;
  ActivityWhen ReservedWhen = ActivityWhen::UploadBatch;
};

// The record in force for this run: the values stored in the executable from
// program start on, then changed by command-line switches and the setup.
extern ConfigRecord Config;

}  // namespace config
