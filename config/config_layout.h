/*
 * Lists every field of the configuration record with its name and its byte offset in the stored
 * block, in block order, so every walker of the record shares one table. A visitor receives the
 * name, the offset and the field by reference, const when the record is const, and must accept
 * every field type the record holds. The codec checks these offsets at compile time: each offset
 * must equal the previous offset plus that field's stored size, and the last field must end at
 * ConfigBlockSize.
 */
#pragma once
// Where each field of the configuration record lies in the stored block.
// ForEachField hands every field with its name and offset to a visitor; the
// codec, the fresh-block builder and the tests all walk the record this way.
#include <cstddef>
#include <string_view>

#include "config/config_record.h"

namespace config {

// Calls v(name, offset, field) for every field in block order. Record is
// ConfigRecord or const ConfigRecord.
template <class Record, class Visitor>
constexpr void ForEachField(Record& r, Visitor&& v) {
  // An 11-character string takes 12 bytes, so Reserved1 starts at 12.
  v("ConfigId", 0, r.ConfigId);
  v("Reserved1", 12, r.Reserved1);
  v("InstallState", 14, r.InstallState);
  v("DefaultMethod", 15, r.DefaultMethod);
  v("TimeStampOption", 16, r.TimeStampOption);
  v("RejectBasis", 17, r.RejectBasis);
  // MaxAgeDays is a 4-byte int32: 18 + 4 = 22.
  v("MaxAgeDays", 18, r.MaxAgeDays);
  v("OldestDate", 22, r.OldestDate);
  v("FailedDisposition", 24, r.FailedDisposition);
  // A 40-character name field takes 41 bytes: 25 + 41 = 66.
  v("RelocatePath", 25, r.RelocatePath);
  v("SelectiveScan", 66, r.SelectiveScan);
  v("ExcludeRecompress", 67, r.ExcludeRecompress);
  v("CompressNonCompressed", 68, r.CompressNonCompressed);
  v("WorkDrive", 69, r.WorkDrive);
  v("LogFileName", 70, r.LogFileName);
  v("AddListFileName", 111, r.AddListFileName);
  v("DelListFileName", 152, r.DelListFileName);
  v("NotListFileName", 193, r.NotListFileName);
  v("BadListFileName", 234, r.BadListFileName);
  v("CommentFileName", 275, r.CommentFileName);
  v("DidListFileName", 316, r.DidListFileName);
  // A CommandEntry takes 54 bytes, 13 for its program and 41 for its switches: 357 + 54 = 411.
  v("ScanCommand", 357, r.ScanCommand);
  v("VirusScanEnabled", 411, r.VirusScanEnabled);
  v("ArjUnCompress", 412, r.ArjUnCompress);
  v("ArjNoPathSwitches", 466, r.ArjNoPathSwitches);
  v("ArjCompress", 507, r.ArjCompress);
  v("ArjDelete", 561, r.ArjDelete);
  v("ArjComment", 615, r.ArjComment);
  v("ArjSecurityNumber", 669, r.ArjSecurityNumber);
  v("ArjSecurityName", 682, r.ArjSecurityName);
  v("ZipUnCompress", 723, r.ZipUnCompress);
  v("ZipNoPathSwitches", 777, r.ZipNoPathSwitches);
  v("ZipCompress", 818, r.ZipCompress);
  v("ZipDelete", 872, r.ZipDelete);
  v("ZipComment", 926, r.ZipComment);
  v("LzhUnCompress", 980, r.LzhUnCompress);
  v("LzhNoPathSwitches", 1034, r.LzhNoPathSwitches);
  v("LzhCompress", 1075, r.LzhCompress);
  v("LzhDelete", 1129, r.LzhDelete);
  v("IceUnCompress", 1183, r.IceUnCompress);
  v("IceCompress", 1237, r.IceCompress);
  v("IceDelete", 1291, r.IceDelete);
  v("ArcUnCompress", 1345, r.ArcUnCompress);
  v("ArcCompress", 1399, r.ArcCompress);
  v("ArcDelete", 1453, r.ArcDelete);
  v("PakUnCompress", 1507, r.PakUnCompress);
  v("PakCompress", 1561, r.PakCompress);
  v("PakDelete", 1615, r.PakDelete);
  // Each one-byte Select flag sits just before its command: 1669 + 1 = 1670.
  v("GifToJpgSelect", 1669, r.GifToJpgSelect);
  v("GifToJpg", 1670, r.GifToJpg);
  v("GifLiteSelect", 1724, r.GifLiteSelect);
  v("GifLite", 1725, r.GifLite);
  v("GifTestSelect", 1779, r.GifTestSelect);
  v("GifTest", 1780, r.GifTest);
  v("JpgToGifSelect", 1834, r.JpgToGifSelect);
  v("JpgToGif", 1835, r.JpgToGif);
  v("DwcUnCompress", 1889, r.DwcUnCompress);
  v("DwcCompress", 1943, r.DwcCompress);
  v("HypUnCompress", 1997, r.HypUnCompress);
  v("HypCompress", 2051, r.HypCompress);
  v("HypDelete", 2105, r.HypDelete);
  v("ZooUnCompress", 2159, r.ZooUnCompress);
  v("ZooCompress", 2213, r.ZooCompress);
  v("ZooDelete", 2267, r.ZooDelete);
  v("Td0Test", 2321, r.Td0Test);
  // The 255-character path takes 256 bytes: 2375 + 256 = 2631.
  v("MakeWildPath", 2375, r.MakeWildPath);
  v("DisplayToCaller", 2631, r.DisplayToCaller);
  v("FlowControl", 2632, r.FlowControl);
  v("WriteActivityLog", 2633, r.WriteActivityLog);
  v("UpdateWildcatDate", 2634, r.UpdateWildcatDate);
  v("ScanWhen", 2635, r.ScanWhen);
  v("PassedDelaySeconds", 2636, r.PassedDelaySeconds);
  v("AddWhen", 2637, r.AddWhen);
  v("FailedDelaySeconds", 2638, r.FailedDelaySeconds);
  v("DeleteWhen", 2639, r.DeleteWhen);
  v("WriteDescWhen", 2640, r.WriteDescWhen);
  v("ReadDescWhen", 2641, r.ReadDescWhen);
  v("CompressWhen", 2642, r.CompressWhen);
  v("ImageWhen", 2643, r.ImageWhen);
  v("CommentWhen", 2644, r.CommentWhen);
  // The last field is one byte at 2645, so the block ends at 2646.
  v("ReservedWhen", 2645, r.ReservedWhen);
}

}  // namespace config
