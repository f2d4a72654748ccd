#pragma once
// The configuration block as initialised data of the program. The bytes in
// the executable file are the values the process starts with; storing the
// setup rewrites them in the file (config_store.h).
#include <string_view>

#include "config/choices.h"
#include "config/config_codec.h"
#include "config/config_record.h"
#include "config/day_number.h"
#include "config/methods.h"

namespace config {

constexpr CommandEntry MakeCommand(std::string_view program, std::string_view switches) {
  CommandEntry c;
  c.Program = program;
  c.Switches = switches;
  return c;
}

// The defaults of a fresh executable (installation still to be done). Only
// ever evaluated by the compiler: a copy at run time would put a second
// marker into the executable.
consteval ConfigRecord FreshConfigRecord() {
  ConfigRecord r{};
  r.ConfigId = "Veltrane Id";
  r.InstallState = InstallFresh;
  r.DefaultMethod = MethodZip;
  r.RejectBasis = Reject::None;
  r.MaxAgeDays = 9999;
  r.OldestDate = NoDate;
  r.FailedDisposition = Disposition::None;
  r.RelocatePath = " ";
  r.WorkDrive = ' ';
  for (auto* name : {&r.LogFileName, &r.AddListFileName, &r.DelListFileName, &r.NotListFileName,
                     &r.BadListFileName, &r.CommentFileName, &r.DidListFileName})
    *name = " ";
  r.ScanCommand = MakeCommand("SCAN.EXE", "/NOMEM /NOPAUSE /SUB");
  r.VirusScanEnabled = true;
  r.ArjUnCompress = MakeCommand("ARJ.EXE", "x -y");
  r.ArjNoPathSwitches = "e";
  r.ArjCompress = MakeCommand("ARJ.EXE", "a -r -jm");
  r.ArjDelete = MakeCommand("ARJ.EXE", "d");
  r.ArjComment = MakeCommand("ARJ.EXE", "c -z");
  r.ZipUnCompress = MakeCommand("PKUNZIP.EXE", "-do");
  r.ZipNoPathSwitches = "-o";
  r.ZipCompress = MakeCommand("PKZIP.EXE", "-rp -a -ex");
  r.ZipDelete = MakeCommand("PKUNZIP.EXE", "-d");
  r.ZipComment = MakeCommand("ZC.EXE", "");
  r.LzhUnCompress = MakeCommand("LHA.EXE", "e /x1m1");
  r.LzhNoPathSwitches = "e";
  r.LzhCompress = MakeCommand("LHA.EXE", "a /r2x1");
  r.LzhDelete = MakeCommand("LHA.EXE", "d");
  r.IceUnCompress = MakeCommand("ICE.EXE", "e");
  r.IceCompress = MakeCommand("ICE.EXE", "a");
  r.IceDelete = MakeCommand("ICE.EXE", "-d");
  r.ArcUnCompress = MakeCommand("PKUNPAK.EXE", "");
  r.ArcCompress = MakeCommand("PKPAK.EXE", "-a");
  r.ArcDelete = MakeCommand("PKPAK.EXE", "-d");
  r.PakUnCompress = MakeCommand("PAK.EXE", "e");
  r.PakCompress = MakeCommand("PAK.EXE", "a");
  r.PakDelete = MakeCommand("PAK.EXE", "d");
  r.GifToJpg = MakeCommand("GIF2JPG.EXE", "-a -k -q55");
  r.GifLite = MakeCommand("GIFLITE.EXE", "-9 -b -t -i");
  r.GifTest = MakeCommand("GIFTEST.EXE", "/T");
  r.JpgToGif = MakeCommand("JPG2GIF.EXE", "-a -k");
  r.DwcUnCompress = MakeCommand("DWC.EXE", "e");
  r.DwcCompress = MakeCommand("DWC.EXE", "az");
  r.HypUnCompress = MakeCommand("HYPER.EXE", "-x");
  r.HypCompress = MakeCommand("HYPER.EXE", "-a");
  r.HypDelete = MakeCommand("HYPER.EXE", "-d");
  r.ZooUnCompress = MakeCommand("ZOO.EXE", "e");
  r.ZooCompress = MakeCommand("ZOO.EXE", "a");
  r.ZooDelete = MakeCommand("ZOO.EXE", "D");
  r.Td0Test = MakeCommand("TDCHECK.EXE", "");
  r.DisplayToCaller = true;
  r.WriteActivityLog = true;
  r.FailedDelaySeconds = 6;
  r.WriteDescWhen = ActivityWhen::Never;
  r.ImageWhen = ActivityWhen::Never;
  return r;
}

consteval ConfigBlock FreshConfigBlock() { return EncodeConfig(FreshConfigRecord()); }

// The block inside the executable: non-const initialised data, so it sits in
// the file exactly once, as a fresh build left it or as the last save wrote it.
extern ConfigBlock StoredConfigBlock;

// The record as stored in the executable.
ConfigRecord StoredConfig();

}  // namespace config
