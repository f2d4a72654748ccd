// The stored block: the layout and defaults of a fresh executable, and the
// byte-exact way back and forth between block and record.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "config/config_block.h"
#include "config/config_codec.h"
#include "config/config_layout.h"

namespace {

using config::ConfigBlock;
using config::ConfigBlockSize;

// Number is a little-endian integer and Flag a one-byte boolean. Text is a length byte followed by
// characters. Command is two such strings: a 13-byte program and 41-byte switches.
enum Kind { Number, Flag, Text, Command };

// One row per field of the block, with the offset and size in bytes and the default the fresh
// block must hold.
struct FieldRow {
  const char* name;
  size_t offset;
  size_t size;
  Kind kind;
  int64_t number;     // Number: the little-endian value
  const char* text;   // Text, Command: the text (Command: the program)
  const char* text2;  // Command: the switches
};

// The layout of the block with the defaults of a fresh executable.
const FieldRow kFreshLayout[] = {
    {"ConfigId", 0, 12, Text, 0, "Veltrane Id", ""},
    {"Reserved1", 12, 2, Number, 0, "", ""},  // word
    {"InstallState", 14, 1, Number, 10, "", ""},  // byte
    {"DefaultMethod", 15, 1, Number, 13, "", ""},  // MethodIndex
    {"TimeStampOption", 16, 1, Number, 0, "", ""},  // byte
    {"RejectBasis", 17, 1, Number, 2, "", ""},  // byte
    {"MaxAgeDays", 18, 4, Number, 9999, "", ""},  // longint
    {"OldestDate", 22, 2, Number, 65535, "", ""},  // Date
    {"FailedDisposition", 24, 1, Number, 3, "", ""},  // byte
    {"RelocatePath", 25, 41, Text, 0, " ", ""},
    {"SelectiveScan", 66, 1, Flag, 0, "", ""},
    {"ExcludeRecompress", 67, 1, Flag, 0, "", ""},
    {"CompressNonCompressed", 68, 1, Flag, 0, "", ""},
    {"WorkDrive", 69, 1, Number, 32, "", ""},  // char
    {"LogFileName", 70, 41, Text, 0, " ", ""},
    {"AddListFileName", 111, 41, Text, 0, " ", ""},
    {"DelListFileName", 152, 41, Text, 0, " ", ""},
    {"NotListFileName", 193, 41, Text, 0, " ", ""},
    {"BadListFileName", 234, 41, Text, 0, " ", ""},
    {"CommentFileName", 275, 41, Text, 0, " ", ""},
    {"DidListFileName", 316, 41, Text, 0, " ", ""},
    {"ScanCommand", 357, 54, Command, 0, "SCAN.EXE", "/NOMEM /NOPAUSE /SUB"},
    {"VirusScanEnabled", 411, 1, Flag, 1, "", ""},
    {"ArjUnCompress", 412, 54, Command, 0, "ARJ.EXE", "x -y"},
    {"ArjNoPathSwitches", 466, 41, Text, 0, "e", ""},
    {"ArjCompress", 507, 54, Command, 0, "ARJ.EXE", "a -r -jm"},
    {"ArjDelete", 561, 54, Command, 0, "ARJ.EXE", "d"},
    {"ArjComment", 615, 54, Command, 0, "ARJ.EXE", "c -z"},
    {"ArjSecurityNumber", 669, 13, Text, 0, "", ""},
    {"ArjSecurityName", 682, 41, Text, 0, "", ""},
    {"ZipUnCompress", 723, 54, Command, 0, "PKUNZIP.EXE", "-do"},
    {"ZipNoPathSwitches", 777, 41, Text, 0, "-o", ""},
    {"ZipCompress", 818, 54, Command, 0, "PKZIP.EXE", "-rp -a -ex"},
    {"ZipDelete", 872, 54, Command, 0, "PKUNZIP.EXE", "-d"},
    {"ZipComment", 926, 54, Command, 0, "ZC.EXE", ""},
    {"LzhUnCompress", 980, 54, Command, 0, "LHA.EXE", "e /x1m1"},
    {"LzhNoPathSwitches", 1034, 41, Text, 0, "e", ""},
    {"LzhCompress", 1075, 54, Command, 0, "LHA.EXE", "a /r2x1"},
    {"LzhDelete", 1129, 54, Command, 0, "LHA.EXE", "d"},
    {"IceUnCompress", 1183, 54, Command, 0, "ICE.EXE", "e"},
    {"IceCompress", 1237, 54, Command, 0, "ICE.EXE", "a"},
    {"IceDelete", 1291, 54, Command, 0, "ICE.EXE", "-d"},
    {"ArcUnCompress", 1345, 54, Command, 0, "PKUNPAK.EXE", ""},
    {"ArcCompress", 1399, 54, Command, 0, "PKPAK.EXE", "-a"},
    {"ArcDelete", 1453, 54, Command, 0, "PKPAK.EXE", "-d"},
    {"PakUnCompress", 1507, 54, Command, 0, "PAK.EXE", "e"},
    {"PakCompress", 1561, 54, Command, 0, "PAK.EXE", "a"},
    {"PakDelete", 1615, 54, Command, 0, "PAK.EXE", "d"},
    {"GifToJpgSelect", 1669, 1, Flag, 0, "", ""},
    {"GifToJpg", 1670, 54, Command, 0, "GIF2JPG.EXE", "-a -k -q55"},
    {"GifLiteSelect", 1724, 1, Flag, 0, "", ""},
    {"GifLite", 1725, 54, Command, 0, "GIFLITE.EXE", "-9 -b -t -i"},
    {"GifTestSelect", 1779, 1, Flag, 0, "", ""},
    {"GifTest", 1780, 54, Command, 0, "GIFTEST.EXE", "/T"},
    {"JpgToGifSelect", 1834, 1, Flag, 0, "", ""},
    {"JpgToGif", 1835, 54, Command, 0, "JPG2GIF.EXE", "-a -k"},
    {"DwcUnCompress", 1889, 54, Command, 0, "DWC.EXE", "e"},
    {"DwcCompress", 1943, 54, Command, 0, "DWC.EXE", "az"},
    {"HypUnCompress", 1997, 54, Command, 0, "HYPER.EXE", "-x"},
    {"HypCompress", 2051, 54, Command, 0, "HYPER.EXE", "-a"},
    {"HypDelete", 2105, 54, Command, 0, "HYPER.EXE", "-d"},
    {"ZooUnCompress", 2159, 54, Command, 0, "ZOO.EXE", "e"},
    {"ZooCompress", 2213, 54, Command, 0, "ZOO.EXE", "a"},
    {"ZooDelete", 2267, 54, Command, 0, "ZOO.EXE", "D"},
    {"Td0Test", 2321, 54, Command, 0, "TDCHECK.EXE", ""},
    {"MakeWildPath", 2375, 256, Text, 0, "", ""},
    {"DisplayToCaller", 2631, 1, Flag, 1, "", ""},
    {"FlowControl", 2632, 1, Number, 0, "", ""},  // byte
    {"WriteActivityLog", 2633, 1, Flag, 1, "", ""},
    {"UpdateWildcatDate", 2634, 1, Flag, 0, "", ""},
    {"ScanWhen", 2635, 1, Number, 0, "", ""},  // ActivityWhen
    {"PassedDelaySeconds", 2636, 1, Number, 0, "", ""},  // byte
    {"AddWhen", 2637, 1, Number, 0, "", ""},  // ActivityWhen
    {"FailedDelaySeconds", 2638, 1, Number, 6, "", ""},  // byte
    {"DeleteWhen", 2639, 1, Number, 0, "", ""},  // ActivityWhen
    {"WriteDescWhen", 2640, 1, Number, 2, "", ""},  // ActivityWhen
    {"ReadDescWhen", 2641, 1, Number, 0, "", ""},  // ActivityWhen
    {"CompressWhen", 2642, 1, Number, 0, "", ""},  // ActivityWhen
    {"ImageWhen", 2643, 1, Number, 2, "", ""},  // ActivityWhen
    {"CommentWhen", 2644, 1, Number, 0, "", ""},  // ActivityWhen
    {"ReservedWhen", 2645, 1, Number, 0, "", ""},  // ActivityWhen
};

// Reads size bytes little-endian. Only 4-byte values are sign-extended through int32, so bytes FF
// FF FF FF read as -1, while 2-byte FF FF reads as 65535 (OldestDate's default).
int64_t NumberAt(const ConfigBlock& b, size_t off, size_t size) {
  int64_t v = 0;
  for (size_t i = 0; i < size; ++i) v |= int64_t{b[off + i]} << (8 * i);
  if (size == 4) v = static_cast<int32_t>(static_cast<uint32_t>(v));
  return v;
}

// A string field holds its text and zeros behind it.
void ExpectText(const ConfigBlock& b, size_t off, size_t size, const std::string& text, const char* name) {
  SCOPED_TRACE(name);
  // The length byte and the text must fit together, so a 41-byte field holds at most 40
  // characters.
  ASSERT_LE(text.size(), size - 1);
  EXPECT_EQ(b[off], text.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[off + 1]), text.size()), text);
  // In the fresh block every byte past the text must be zero.
  for (size_t i = 1 + text.size(); i < size; ++i) EXPECT_EQ(b[off + i], 0) << "byte " << i;
}

TEST(ConfigBlock, FreshBlockMatchesLayoutAndDefaults) {
  // The fresh block is built at compile time. It must equal the block the program carries, as its
  // data starts.
  constexpr ConfigBlock fresh = config::FreshConfigBlock();
  EXPECT_EQ(config::StoredConfigBlock, fresh);  // the program's initialised data

  std::map<std::string, size_t> offsets;
  config::ConfigRecord r{};
  // Records each field's name and offset from the record's own visitor. The generic lambda ignores
  // the value.
  config::ForEachField(r, [&](std::string_view name, size_t off, auto&) { offsets[std::string(name)] = off; });

  size_t next = 0;
  for (const FieldRow& row : kFreshLayout) {
    SCOPED_TRACE(row.name);
    // Rows must be contiguous: each offset equals the previous offset plus its size, so ConfigId
    // at 0 with size 12 puts Reserved1 at 12.
    EXPECT_EQ(row.offset, next);
    next = row.offset + row.size;
    ASSERT_TRUE(offsets.count(row.name));
    EXPECT_EQ(offsets[row.name], row.offset);
    switch (row.kind) {
      case Number:
      case Flag: EXPECT_EQ(NumberAt(fresh, row.offset, row.size), row.number); break;
      case Text: ExpectText(fresh, row.offset, row.size, row.text, row.name); break;
      case Command:
        ASSERT_EQ(row.size, 54u);
        // A Command splits its 54 bytes into the program at the offset (13 bytes, up to 12
        // characters) and the switches 13 bytes further on (41 bytes).
        ExpectText(fresh, row.offset, 13, row.text, row.name);
        ExpectText(fresh, row.offset + 13, 41, row.text2, row.name);
        break;
    }
  }
  // The rows must end exactly at ConfigBlockSize, which for the last row is 2645 + 1 = 2646.
  EXPECT_EQ(next, ConfigBlockSize);
  // The table and the record's visitor must name the same number of fields, so no record field is
  // left out of the table.
  EXPECT_EQ(offsets.size(), std::size(kFreshLayout));
}

TEST(ConfigBlock, ConfigHoldsTheStoredValuesFromStart) {
  // The live record starts from the stored block. The table's bytes map the enums: InstallState 10
  // is InstallFresh, DefaultMethod 13 is MethodZip, WorkDrive 32 is a space, WriteDescWhen 2 is
  // Never, and ReservedWhen 0 is UploadBatch.
  const config::ConfigRecord& c = config::Config;
  EXPECT_EQ(c.ConfigId.Text(), "Veltrane Id");
  EXPECT_EQ(c.InstallState, config::InstallFresh);
  EXPECT_EQ(c.DefaultMethod, config::MethodZip);
  EXPECT_EQ(c.MaxAgeDays, 9999);
  EXPECT_EQ(c.OldestDate, 65535);
  EXPECT_EQ(c.WorkDrive, ' ');
  EXPECT_EQ(c.LogFileName.Text(), " ");
  EXPECT_EQ(c.ScanCommand.Program.Text(), "SCAN.EXE");
  EXPECT_EQ(c.ScanCommand.Switches.Text(), "/NOMEM /NOPAUSE /SUB");
  EXPECT_TRUE(c.VirusScanEnabled);
  EXPECT_EQ(c.ZipComment.Switches.Text(), "");
  EXPECT_EQ(c.FailedDelaySeconds, 6);
  EXPECT_EQ(c.WriteDescWhen, config::ActivityWhen::Never);
  EXPECT_EQ(c.ReservedWhen, config::ActivityWhen::UploadBatch);
}

// Every string gets a short text with garbage behind it, numbers get values
// that use every byte; decoding and encoding gives the same bytes back.
TEST(ConfigBlock, RoundTripKeepsEveryByte) {
  ConfigBlock block = config::FreshConfigBlock();
  // seed grows with every byte written, so neighbouring bytes and fields get different values.
  uint8_t seed = 1;
  for (const FieldRow& row : kFreshLayout) {
    if (row.kind == Flag) {
      // Flags alternate between 0 and 1, since a boolean field may hold no other value.
      block[row.offset] = static_cast<uint8_t>(seed++ % 2);  // booleans hold 0 or 1
      continue;
    }
    if (row.kind == Number) {
      // Each number byte is 0x81 + seed × 7, wrapping at 256; seed 1 gives 0x88. Every byte of a
      // number is therefore nonzero.
      for (size_t i = 0; i < row.size; ++i) block[row.offset + i] = static_cast<uint8_t>(0x81 + seed++ * 7);
      continue;
    }
    // Strings: a length byte and then noise over the whole field.
    for (size_t i = 0; i < row.size; ++i) block[row.offset + i] = static_cast<uint8_t>(0xA0 + seed++);
    // With a length of 2, only two noise bytes count as text and the rest is hidden noise that the
    // round trip must still keep. A Command also gets a switches length of 5 at offset 13.
    block[row.offset] = 2;
    if (row.kind == Command) block[row.offset + 13] = 5;
  }
  block[0] = 11;  // the marker stays a marker
  std::memcpy(&block[1], "Veltrane Id", 11);

  config::ConfigRecord r = config::DecodeConfig(block);
  // Encoding the decoded record must give back every byte, including the noise behind each
  // string's text.
  EXPECT_EQ(config::EncodeConfig(r), block);

  // Assigning cuts to the field and leaves the bytes behind the text alone.
  r.LogFileName = std::string(50, 'X');
  r.RelocatePath = "D";
  ConfigBlock again = config::EncodeConfig(r);
  EXPECT_EQ(again[70], 40);
  // RelocatePath starts at offset 25: its length byte becomes 1 and 'D' lands at 26.
  EXPECT_EQ(again[25], 1);
  EXPECT_EQ(again[26], 'D');
  // Bytes 27 up to offset 66, where SelectiveScan begins, keep the noise they held before the
  // assignment.
  EXPECT_TRUE(std::equal(&again[27], &again[66], &block[27]));
}

}  // namespace
