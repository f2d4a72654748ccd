#pragma once
// The known file extensions (MethodTable), the sets that classify them, and
// the activity schedule codes with their due-test.
#include <array>
#include <cstdint>
#include <string_view>

namespace config {

// Index 1..32 into MethodTable; 0 = the extension is not in the table.
using MethodIndex = uint8_t;

constexpr MethodIndex MethodUnknown = 0;
constexpr MethodIndex MethodBin = 1;
constexpr MethodIndex MethodCom = 2;
constexpr MethodIndex MethodExe = 3;
constexpr MethodIndex MethodOverlay = 4;
constexpr MethodIndex MethodPgm = 5;
constexpr MethodIndex MethodPif = 6;
constexpr MethodIndex MethodPrg = 7;
constexpr MethodIndex MethodSys = 8;
constexpr MethodIndex MethodXtp = 9;
constexpr MethodIndex MethodGif = 10;
constexpr MethodIndex MethodJpg = 11;
constexpr MethodIndex MethodNone = 12;  // as DefaultMethod: no recompression
constexpr MethodIndex MethodZip = 13;
constexpr MethodIndex MethodArj = 14;
constexpr MethodIndex MethodLzh = 15;
constexpr MethodIndex MethodArc = 16;
constexpr MethodIndex MethodDwc = 17;
constexpr MethodIndex MethodHyp = 18;
constexpr MethodIndex MethodIce = 19;
constexpr MethodIndex MethodPak = 20;
constexpr MethodIndex MethodSdn = 21;
constexpr MethodIndex MethodZoo = 22;
constexpr MethodIndex MethodTd0 = 23;
constexpr MethodIndex MethodTd9 = 32;
constexpr MethodIndex MethodCount = 32;

// Entry 0 is unused. Entry 4 holds a literal '?'; "NONE" has no dot, so no
// extension ever finds it.
inline constexpr std::array<std::string_view, MethodCount + 1> MethodTable = {
    "",     ".BIN", ".COM", ".EXE", ".OV?", ".PGM", ".PIF", ".PRG", ".SYS", ".XTP", ".GIF",
    ".JPG", "NONE", ".ZIP", ".ARJ", ".LZH", ".ARC", ".DWC", ".HYP", ".ICE", ".PAK", ".SDN",
    ".ZOO", ".TD0", ".TD1", ".TD2", ".TD3", ".TD4", ".TD5", ".TD6", ".TD7", ".TD8", ".TD9"};

// A set of method indexes.
struct MethodSet {
  uint64_t bits = 0;
  constexpr bool Contains(MethodIndex m) const { return m <= MethodCount && ((bits >> m) & 1) != 0; }
};

constexpr MethodSet MethodRange(MethodIndex first, MethodIndex last) {
  MethodSet s;
  for (unsigned m = first; m <= last; ++m) s.bits |= uint64_t{1} << m;
  return s;
}

// Archive formats that are extracted and recompressed.
inline constexpr MethodSet ArchiveMethods = MethodRange(MethodZip, MethodZoo);
// Formats whose archives keep directory paths.
inline constexpr MethodSet PathMethods = MethodRange(MethodZip, MethodLzh);
// TeleDisk disk images, which are only tested.
inline constexpr MethodSet TeleDiskMethods = MethodRange(MethodTd0, MethodTd9);

// The index of a dotted extension (".ZIP"), compared byte for byte and
// case-sensitive; 0 when it is not in the table.
constexpr MethodIndex FindMethod(std::string_view dottedExtension) {
  MethodIndex found = MethodUnknown;
  for (unsigned m = 1; m <= MethodCount; ++m)
    if (MethodTable[m] == dottedExtension) found = static_cast<MethodIndex>(m);
  return found;
}

// When an activity runs.
enum class ActivityWhen : uint8_t {
  UploadBatch = 0,  // run from ScanFile.Bat
  EventBatch = 1,   // run from Event.Bat
  Never = 2,
};

struct ActivityDecision {
  bool Due = false;       // the activity runs in this run
  bool Deferred = false;  // an upload run leaves it to the event run
};

// runMode: 0 upload run, 1 event run, 3 interactive run; any other mode (and
// any other setting) is never due.
constexpr ActivityDecision ActivityDue(ActivityWhen setting, uint8_t runMode) {
  switch (runMode) {
    case 0: return {setting == ActivityWhen::UploadBatch, setting == ActivityWhen::EventBatch};
    case 1: return {setting == ActivityWhen::EventBatch, false};
    case 3: return {setting == ActivityWhen::UploadBatch || setting == ActivityWhen::EventBatch, false};
    default: return {false, false};
  }
}

}  // namespace config
