// The sysop's tool for fileblocks: create an empty one, check one (the
// board's file database "Allfiles" as the board uses it: records, fields and
// keys too), rebuild the board's file database, list the keys of an index,
// dump a slot or a record.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "isam/engine.h"
#include "isam/fileblock.h"
#include "isam/fileblock_check.h"
#include "isam/fileblock_create.h"
#include "isam/fileblock_reader.h"
#include "isam/isam_status.h"
#include "isam/var_record.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "platform/tool_start.h"
#include "wildcat/file_database_check.h"
#include "wildcat/file_database_rebuild.h"

namespace {

using namespace isam;

// Exit codes. 0 is success or a sound check. 1 is a failed operation or a damaged fileblock. 2 is
// bad usage, which includes a key length outside 1..30 and an index number beyond the fileblock's
// count.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// Goes to stderr with exit 2 on a usage error. On a help request it goes to stdout with exit 0.
constexpr const char* UsageText =
      "usage: fileblock_tool create NAME SLOT-LENGTH [KEY-LENGTH[d] ...]\n"
      "       fileblock_tool check NAME\n"
      "       fileblock_tool rebuild NAME\n"
      "       fileblock_tool keys NAME INDEX\n"
      "       fileblock_tool dump NAME SLOT [record]\n"
      "NAME is the fileblock's path without extension (host or DOS form);\n"
      "the files are NAME.DAT and NAME.IX. A key length followed by d\n"
      "makes an index that accepts duplicate keys. check and rebuild know the\n"
      "records and keys of the board's file database (NAME ending in Allfiles);\n"
      "check exits 0 when sound, 1 when damaged. rebuild refuses while a node\n"
      "has the database open.\n";

int Usage() {
  std::fputs(UsageText, stderr);
  return ExitUsage;
}

// The whole text must be a base-10 number within [min, max]. strtol stops at the first bad
// character, so "12x" fails because *end is 'x', and "" fails because end == text.
bool ParseNumber(const char* text, long min, long max, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= min && value <= max;
}

// A path that maps to no DOS drive is reported here, and callers then exit 1 rather than showing
// usage.
bool DosName(const char* arg, std::string& dos) {
  if (platform::ToDosPath(arg, dos)) return true;
  std::fprintf(stderr, "fileblock_tool: %s lies on no DOS drive\n", arg);
  return false;
}

// Prints 16 bytes per row after a six-digit hex offset, then the same bytes as text, with bytes
// outside 32..126 shown as '.'. A short last row is padded with three spaces per missing byte, so
// 20 bytes give a full row and then a row of 4 bytes plus 12 blanks, with the text column still
// aligned.
void HexDump(const std::vector<uint8_t>& bytes) {
  for (size_t row = 0; row < bytes.size(); row += 16) {
    std::printf("%06zX ", row);
    std::string text;
    for (size_t i = row; i < row + 16; ++i) {
      if (i < bytes.size()) {
        std::printf(" %02X", bytes[i]);
        text += bytes[i] >= 32 && bytes[i] < 127 ? static_cast<char>(bytes[i]) : '.';
      } else {
        std::printf("   ");
      }
    }
    std::printf("  %s\n", text.c_str());
  }
}

// Each argument after the slot length becomes one index, in the order given. A trailing d or D
// marks duplicates and is stripped before parsing, so "12d" is length 12 with duplicates, while
// "d" alone leaves empty text and fails. With no key arguments an empty index list is passed on.
int Create(int argc, char** argv) {
  if (argc < 4) return Usage();
  std::string name;
  if (!DosName(argv[2], name)) return ExitFailed;
  long slotLength = 0;
  if (!ParseNumber(argv[3], 1, 65520, slotLength)) return Usage();
  std::vector<IndexSpec> indexes;
  for (int a = 4; a < argc; ++a) {
    std::string text = argv[a];
    IndexSpec index;
    if (!text.empty() && (text.back() == 'd' || text.back() == 'D')) {
      index.duplicates = true;
      text.pop_back();
    }
    long keyLength = 0;
    if (!ParseNumber(text.c_str(), 1, 30, keyLength)) {
      // Echoes the argument as typed, suffix included.
      std::fprintf(stderr, "fileblock_tool: key length %s is not 1..30\n", argv[a]);
      return ExitUsage;
    }
    index.keyLength = static_cast<int>(keyLength);
    indexes.push_back(index);
  }
  if (uint16_t st = CreateFileBlock(name, static_cast<int32_t>(slotLength), indexes); st != IsamOk) {
    std::fprintf(stderr, "fileblock_tool: cannot create %s: status %u\n", name.c_str(), st);
    return ExitFailed;
  }
  return ExitOk;
}

// The board's file database is the fileblock named "Allfiles".
bool IsBoardDatabase(const std::string& dosName) {
  // Only the file name part is compared, without regard to case, so "allfiles" in any folder
  // qualifies.
  return platform::names::EqualNoCase(platform::names::FileNamePart(dosName), "ALLFILES");
}

// For the board's database, the wildcat check supplies both the structure figures and the fault
// list, which covers records and keys as well. Any other fileblock gets only the structure check's
// faults.
int Check(int argc, char** argv) {
  if (argc != 3) return Usage();
  std::string name;
  if (!DosName(argv[2], name)) return ExitFailed;
  const bool board = IsBoardDatabase(name);
  wildcat::FileDatabaseReport boardReport;
  CheckReport report;
  std::vector<std::string> faults;
  if (board) {
    boardReport = wildcat::CheckFileDatabase(name);
    report = boardReport.structure;
    faults = boardReport.faults;
  } else {
    report = CheckFileBlock(name);
    faults = report.faults;
  }
  if (!faults.empty()) {
    std::printf("%s: damaged, %zu fault(s)\n", name.c_str(), faults.size());
    for (const std::string& fault : faults) std::printf("  %s\n", fault.c_str());
    return ExitFailed;
  }
  std::printf("%s: sound; %lld slot(s) in use\n", name.c_str(), static_cast<long long>(report.slotsInUse));
  if (board) {
    std::printf("  %lld file record(s), every one with all its keys\n", static_cast<long long>(boardReport.records));
  } else {
    std::printf("  (records and keys not checked: not the board's file database)\n");
  }
  // Indexes are numbered from 1, so entry 0 of the per-index figures is skipped.
  for (size_t i = 1; i < report.keysPerIndex.size(); ++i) {
    std::printf("  index %zu: %lld key(s), height %d\n", i, static_cast<long long>(report.keysPerIndex[i]),
                report.treeHeight[i]);
  }
  for (const std::string& note : boardReport.notes) std::printf("  note: %s\n", note.c_str());
  return ExitOk;
}

// Refuses any fileblock other than the board's database before calling the rebuild. The report's
// lines are printed even when the rebuild is refused, and the refusal reason follows on stderr.
int Rebuild(int argc, char** argv) {
  if (argc != 3) return Usage();
  std::string name;
  if (!DosName(argv[2], name)) return ExitFailed;
  if (!IsBoardDatabase(name)) {
    std::fprintf(stderr, "fileblock_tool: %s is not the board's file database (Allfiles)\n", name.c_str());
    return ExitFailed;
  }
  const wildcat::RebuildReport report = wildcat::RebuildFileDatabase(name);
  for (const std::string& line : report.lines) std::printf("  %s\n", line.c_str());
  if (!report.done) {
    std::fprintf(stderr, "fileblock_tool: %s not rebuilt: %s\n", name.c_str(), report.refusal.c_str());
    return ExitFailed;
  }
  std::printf("%s: rebuilt; %lld record(s) kept, every key made again, modified marker cleared\n", name.c_str(),
              static_cast<long long>(report.recordsKept));
  // A reject file is named only when some records or slots were set aside.
  if (!report.rejectFile.empty()) {
    std::printf("  %lld record(s) could not be read and %lld slot(s) belonged to no record: their slots are in %s\n",
                static_cast<long long>(report.unreadableRecords), static_cast<long long>(report.straySlots),
                report.rejectFile.c_str());
  }
  for (const std::string& backup : report.backups) std::printf("  old file kept as %s\n", backup.c_str());
  return ExitOk;
}

int Keys(int argc, char** argv) {
  if (argc != 4) return Usage();
  std::string name;
  if (!DosName(argv[2], name)) return ExitFailed;
  FileBlockReader reader;
  if (uint16_t st = reader.Open(name); st != IsamOk) {
    std::fprintf(stderr, "fileblock_tool: cannot read %s: status %u\n", name.c_str(), st);
    return ExitFailed;
  }
  long index = 0;
  // The valid range comes from the opened fileblock, so index 3 of a fileblock with two indexes is
  // a usage error that also names the count.
  if (!ParseNumber(argv[3], 1, reader.KeyCount(), index)) {
    std::fprintf(stderr, "fileblock_tool: %s has %d index(es)\n", name.c_str(), reader.KeyCount());
    return ExitUsage;
  }
  std::vector<IndexEntry> entries;
  uint16_t st = reader.ListEntries(static_cast<int>(index), entries);
  // Whatever entries were collected are printed before the status is judged.
  for (const IndexEntry& e : entries) std::printf("%s\t%d\n", wildcat::Printable(e.Key()).c_str(), e.ref);
  if (st != IsamOk) {
    std::fprintf(stderr, "fileblock_tool: index %ld is damaged (status %u); run check\n", index, st);
    return ExitFailed;
  }
  return ExitOk;
}

// Runs through the engine rather than the reader, since a record may span several slots. The
// buffer holds the bytes of every slot in use: 100 used slots of 64 bytes give 6400 bytes. `got`
// then trims it to the record's length.
int DumpRecord(const std::string& name, int32_t ref) {
  if (StartIsam(0, true, 0) != IsamOk) return ExitFailed;
  FileBlock* fb = OpenFileBlock(name, true, true, false, false);
  if (fb == nullptr) {
    // The open's status comes from IsamStatus, and the engine is stopped before the return.
    std::fprintf(stderr, "fileblock_tool: cannot open %s: status %u\n", name.c_str(), IsamStatus());
    (void)StopIsam();
    return ExitFailed;
  }
  AllocateSectionBuffer();
  std::vector<uint8_t> record(static_cast<size_t>(fb->desc[0].used) * static_cast<size_t>(fb->desc[0].slotLength));
  size_t got = 0;
  uint16_t st = ReadVarRecord(fb, ref, record, got);
  // The section buffer is freed and the engine stopped before the status is checked, so both paths
  // leave them released.
  FreeSectionBuffer();
  (void)StopIsam();
  if (st != IsamOk) {
    std::fprintf(stderr, "fileblock_tool: cannot read record %d: status %u\n", ref, st);
    return ExitFailed;
  }
  record.resize(got);
  std::printf("record %d: %zu byte(s)\n", ref, got);
  HexDump(record);
  return ExitOk;
}

int Dump(int argc, char** argv) {
  // Takes four arguments, or five only when the fifth is exactly "record". With "record" the
  // number is a record reference instead of a slot.
  if (argc != 4 && !(argc == 5 && std::string(argv[4]) == "record")) return Usage();
  std::string name;
  if (!DosName(argv[2], name)) return ExitFailed;
  long slot = 0;
  if (!ParseNumber(argv[3], 0, INT32_MAX, slot)) return Usage();
  if (argc == 5) return DumpRecord(name, static_cast<int32_t>(slot));
  FileBlockReader reader;
  std::vector<uint8_t> bytes;
  uint16_t st = reader.Open(name);
  // The slot is read only after a good open, and one status covers both steps, so the message
  // names the slot either way.
  if (st == IsamOk) st = reader.ReadSlot(static_cast<int32_t>(slot), bytes);
  if (st != IsamOk) {
    std::fprintf(stderr, "fileblock_tool: cannot read slot %ld of %s: status %u\n", slot, name.c_str(), st);
    return ExitFailed;
  }
  std::printf("slot %ld: %zu byte(s)\n", slot, bytes.size());
  HexDump(bytes);
  return ExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  // Help is handled before the drive-map check, so it works even with a faulty map.
  if (platform::HelpAsked(argc, argv)) {
    std::fputs(UsageText, stdout);
    return ExitOk;
  }
  // Exits with the platform's own code before any command runs.
  if (platform::RefuseFaultyDriveMap("fileblock_tool")) return platform::DriveMapFaultExitCode;
  if (argc < 2) return Usage();
  std::string command = argv[1];
  if (command == "create") return Create(argc, argv);
  if (command == "check") return Check(argc, argv);
  if (command == "rebuild") return Rebuild(argc, argv);
  if (command == "keys") return Keys(argc, argv);
  if (command == "dump") return Dump(argc, argv);
  // An unknown command shows usage and exits 2.
  return Usage();
}
