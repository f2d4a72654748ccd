/*
 * Builds a board folder on disk from a BoardSpec. MakeBoard creates the folder tree, writes the
 * MakeWild record, the file area table and an optional AUTONODE.DAT, then makes a work folder per
 * node with DOOR.SYS where wanted, and builds the Allfiles database last. Each whole-file write
 * goes through WriteWhole. The database step starts the ISAM engine and allocates the section
 * buffer only when they are absent, and releases only what it took, so a caller's running engine
 * and buffer stay as they were.
 */
#include "demo_board/board_fixture.h"

#include <array>
#include <span>

#include "config/day_number.h"
#include "isam/isam.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_text.h"
#include "wildcat/board_files.h"
#include "wildcat/file_keys.h"

namespace wildcat::demo {

namespace {

// Returns a Create error at once; otherwise the file is always closed. A write error wins over the
// close result, so a successful close cannot hide a failed write. An empty span skips Write, which
// leaves an empty file.
uint16_t WriteWhole(std::string_view path, std::span<const uint8_t> bytes) {
  platform::DosFile file;
  if (uint16_t rc = file.Create(path); rc != platform::DosOk) return rc;
  uint16_t rc = bytes.empty() ? uint16_t{platform::DosOk} : file.Write(bytes.data(), bytes.size());
  uint16_t closed = file.Close();
  return rc != platform::DosOk ? rc : closed;
}

// The usual contents of DOOR.SYS, line 1 first; lines 1, 4 and 20 are the
// node's own.
constexpr std::array<std::string_view, 52> DoorSysLines = {
    "COM1:", "19200", "8", "1", "19200", "Y", "N", "Y", "Y", "JOHN DOE", "SPRINGFIELD, IL", "217 555-0100",
    "217 555-0199", "", "50", "12", "12-09-92", "3600", "60", "GR", "24", "N", "1,2", "1", "12-31-99", "17",
    "Z", "3", "5", "0", "1024", "01-01-70", "C:\\WC\\", "C:\\WC\\", "SYSOP", "JOHNNY", "00:00", "Y", "Y", "Y",
    "7", "0", "12-01-92", "19:45", "18:30", "99", "0", "120", "240", "", "0", "4"};

// Adds one record and its keys: 1..5 (5 only for an indexed name) and one
// keyword key per filled slot.
uint16_t AddFile(isam::FileBlock* fb, const WildcatFileRecord& record, int32_t slotLength) {
  // AddSlot reserves one zeroed slot only to obtain the record reference; WriteVarRecord then
  // stores the encoded record at that reference, and long extended text can spread it over several
  // slots.
  std::vector<uint8_t> empty(static_cast<size_t>(slotLength), 0);
  int32_t ref = 0;
  if (uint16_t st = isam::AddSlot(fb, empty, ref); st != isam::IsamOk) return st;
  if (uint16_t st = isam::WriteVarRecord(fb, ref, EncodeFileRecord(record)); st != isam::IsamOk) return st;
  // An empty built key means the record has no value for that key, so nothing is inserted. Unlike
  // keyword keys, a duplicate here still aborts.
  for (int key = 1; key < KeywordKeyNumber; ++key) {
    std::string built = BuildFileKey(record, key);
    if (built.empty()) continue;
    if (uint16_t st = isam::InsertKey(fb, key, ref, built); st != isam::IsamOk) return st;
  }
  for (const platform::PString<10>& keyword : record.Keywords) {
    std::string built = KeywordKey(keyword.Text());
    if (built.empty()) continue;
    // Two slots with one keyword make one entry.
    if (uint16_t st = isam::InsertKey(fb, KeywordKeyNumber, ref, built);
        st != isam::IsamOk && st != isam::IsamDuplicateKey) {
      return st;
    }
  }
  return isam::IsamOk;
}

// Stops at the first record that fails, and the records added before it remain. The close status
// is returned only when every record was added.
uint16_t FillFileDatabase(std::string_view name, const std::vector<WildcatFileRecord>& files, int32_t slotLength) {
  isam::FileBlock* fb = isam::OpenFileBlock(name, false, false, false, false);
  if (fb == nullptr) return isam::IsamStatus();
  // The buffer is allocated only when the engine holds none and is freed only in that case.
  bool ownBuffer = isam::TheEngine().sectionBuffer.empty();
  if (ownBuffer && !isam::AllocateSectionBuffer()) {
    (void)isam::CloseFileBlock(fb);
    return isam::IsamNoFileBlockMemory;
  }
  uint16_t st = isam::IsamOk;
  for (const WildcatFileRecord& record : files) {
    if (st = AddFile(fb, record, slotLength); st != isam::IsamOk) break;
  }
  if (ownBuffer) isam::FreeSectionBuffer();
  uint16_t closed = isam::CloseFileBlock(fb);
  return st != isam::IsamOk ? st : closed;
}

}  // namespace

// The name is cut to 12 characters and the description to 60. The calendar date becomes a day
// number, and seconds is stored unchanged in FileTime.
WildcatFileRecord MakeFileRecord(std::string_view name, uint16_t area, int32_t size, int year, int month, int day,
                                 int32_t seconds, std::string_view description) {
  WildcatFileRecord r;
  r.FileName = platform::Cut(name, 12);
  r.AreaNumber = area;
  r.FileSize = size;
  r.FileDate = config::DayNumber(year, month, day);
  r.FileTime = seconds;
  r.Description = platform::Cut(description, 60);
  return r;
}

// Area 1 has two directories (UPLOADS, NEW) and area 2 has one (UTILS). Node 1 writes no DOOR.SYS,
// and nodes 2 and 3 override port and graphics lines.
BoardSpec DemoBoard(std::string_view dosDir) {
  const std::string board(dosDir);
  BoardSpec boardLayout;
  boardLayout.makeWild.BbsName = "The Veltrane Demo Board";
  boardLayout.makeWild.DefaultNode = 1;
  boardLayout.makeWild.WildcatOptions = KeywordOption;
  boardLayout.areas = {{platform::names::JoinPath(board, "FILES\\UPLOADS"), platform::names::JoinPath(board, "FILES\\NEW")},
                {platform::names::JoinPath(board, "FILES\\UTILS")}};
  boardLayout.autoNode = {2, 1, 1};
  boardLayout.nodes = {NodeSpec{1, false}, NodeSpec{2, true, "COM2:", "GR"}, NodeSpec{3, true, "COM0:", "NG"}};

  // Keywords beyond the record's slot count are dropped, the indexed name is cut to 25 characters,
  // and extended text is copied byte for byte.
  auto add = [&boardLayout](WildcatFileRecord r, std::vector<std::string_view> keywords, std::string_view indexed = {},
                     std::string_view extended = {}) {
    for (size_t i = 0; i < keywords.size() && i < r.Keywords.size(); ++i) r.Keywords[i] = keywords[i];
    r.IndexedName = platform::Cut(indexed, 25);
    r.ExtendedText.assign(extended.begin(), extended.end());
    boardLayout.files.push_back(std::move(r));
  };
  add(MakeFileRecord("PKZ204G.EXE", 2, 202574, 1993, 2, 1, 7200, "PKZIP 2.04g compression utilities"),
      {"PKZIP", "COMPRESSION"}, "PKWARE");
  add(MakeFileRecord("ARJ241.EXE", 2, 249286, 1993, 6, 15, 43200, "ARJ 2.41 archiver"), {"ARJ", "ARCHIVER"},
      "ROBERT JUNG",
      "ARJ is a file archiver for MS-DOS. It creates and extracts multi-volume\r\n"
      "archives, keeps path names and offers strong compression and security\r\n"
      "envelopes. Shareware; registration brings the commercial licence.\r\n");
  add(MakeFileRecord("LHA213.EXE", 2, 70680, 1991, 7, 20, 3600, "LHA 2.13 archiver"), {"LHA", "ARCHIVER"});
  add(MakeFileRecord("NEWGAME.ZIP", 1, 312000, 1992, 12, 9, 70200, "A new adventure game, upload by a caller"),
      {"ADVENTURE", "GAME"}, "JOHN DOE");
  add(MakeFileRecord("DEMO.ARJ", 1, 45000, 1992, 12, 8, 68400, "Demo of the month"), {"DEMO", "MONTH"});
  add(MakeFileRecord("PICTURE.GIF", 1, 128000, 1992, 11, 30, 36000, "Sunset over the lake"), {"SUNSET", "LAKE"});
  // No keywords and no indexed name, so this record gets no keyword keys and no key 5.
  add(MakeFileRecord("README.TXT", 1, 1200, 1992, 12, 1, 0, "Read this first"), {}, {},
      std::string(600, 'R'));  // a record spread over several slots
  add(MakeFileRecord("OLDFILE.LZH", 1, 5000, 1990, 1, 1, 60, "An old upload"), {"OLD"});
  return boardLayout;
}

// An empty path or an existing folder counts as success. A trailing backslash is stripped unless
// the path is a bare root like "C:\" (three characters). The parent is created first, recursively.
// The size and equality checks stop the recursion when the prefix is not shorter than the folder
// or equals it.
uint16_t MakeDirectories(std::string_view dosDir) {
  if (dosDir.empty() || platform::DirectoryExists(dosDir)) return platform::DosOk;
  std::string dir(dosDir);
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  std::string parent = platform::names::DirectoryPrefix(dir);
  if (!parent.empty() && parent.size() < dir.size()) {
    if (parent.size() > 3 && parent.back() == '\\') parent.pop_back();
    if (parent != dir) {
      if (uint16_t rc = MakeDirectories(parent); rc != platform::DosOk) return rc;
    }
  }
  // Checked again because the first check used the path before its backslash was stripped.
  return platform::DirectoryExists(dir) ? platform::DosStatus{platform::DosOk} : platform::MakeDirectory(dir);
}

uint16_t WriteMakeWild(std::string_view path, const MakeWildRecord& record) {
  // Zero-filled so that every byte EncodeMakeWild does not set is written as zero.
  std::vector<uint8_t> bytes(MakeWildRecordSize, 0);
  EncodeMakeWild(record, bytes);
  return WriteWhole(path, bytes);
}

uint16_t WriteFileArea(std::string_view path, const std::vector<std::vector<std::string>>& areas) {
  // Area a is encoded at offset a * FileAreaRecordSize. Paths past paths.size() are dropped, and
  // unset ones keep their defaults. No areas gives an empty file.
  std::vector<uint8_t> bytes(areas.size() * FileAreaRecordSize, 0);
  for (size_t a = 0; a < areas.size(); ++a) {
    AreaPaths paths;
    for (size_t i = 0; i < areas[a].size() && i < paths.size(); ++i) paths[i] = areas[a][i];
    EncodeAreaPaths(paths, std::span<uint8_t>(bytes).subspan(a * FileAreaRecordSize, FileAreaRecordSize));
  }
  return WriteWhole(path, bytes);
}

uint16_t WriteBytes(std::string_view path, const std::vector<uint8_t>& bytes) { return WriteWhole(path, bytes); }

std::string DoorSysText(const NodeSpec& node) {
  std::string text;
  for (int line = 1; line <= node.lineCount && line <= static_cast<int>(DoorSysLines.size()); ++line) {
    std::string value(DoorSysLines[line - 1]);
    if (line == 1) value = node.portLine;
    if (line == 4) value = std::to_string(node.number);
    if (line == 20) value = node.graphicsLine;
    text += value + "\r\n";
  }
  return text;
}

// The fileblock is created before the engine check. An engine started here is stopped here, and
// its stop status replaces the result only when filling succeeded.
uint16_t CreateFileDatabase(std::string_view name, const std::vector<WildcatFileRecord>& files, int32_t slotLength) {
  std::vector<isam::IndexSpec> indexes(FileIndexSpecs.begin(), FileIndexSpecs.end());
  if (uint16_t st = isam::CreateFileBlock(name, slotLength, indexes); st != isam::IsamOk) return st;
  bool ownEngine = !isam::TheEngine().started;
  if (ownEngine) {
    if (uint16_t st = isam::StartIsam(0, true, 0); st != isam::IsamOk) return st;
  }
  uint16_t st = FillFileDatabase(name, files, slotLength);
  if (ownEngine) {
    uint16_t stopped = isam::StopIsam();
    if (st == isam::IsamOk) st = stopped;
  }
  return st;
}

// The board folder comes first because every later file is written into it. Any failure returns at
// once, leaving earlier steps on disk.
uint16_t MakeBoard(std::string_view dosDir, const BoardSpec& boardLayout) {
  const std::string board(dosDir);
  if (uint16_t rc = MakeDirectories(board); rc != platform::DosOk) return rc;

  MakeWildRecord makeWild = boardLayout.makeWild;
  // Allfiles is named by plain concatenation, so DatabaseDir must end in a separator; the default
  // joins the board with an empty name.
  if (makeWild.DatabaseDir.Empty()) makeWild.DatabaseDir = platform::names::JoinPath(board, "");
  if (uint16_t rc = WriteMakeWild(platform::names::JoinPath(board, MakeWildName), makeWild); rc != platform::DosOk) return rc;
  if (uint16_t rc = WriteFileArea(platform::names::JoinPath(board, FileAreaName), boardLayout.areas); rc != platform::DosOk) return rc;
  if (boardLayout.autoNodeFile) {
    if (uint16_t rc = WriteBytes(platform::names::JoinPath(board, AutoNodeName), boardLayout.autoNode); rc != platform::DosOk) return rc;
  }
  for (const std::vector<std::string>& area : boardLayout.areas) {
    for (const std::string& dir : area) {
      if (uint16_t rc = MakeDirectories(dir); rc != platform::DosOk) return rc;
    }
  }
  for (const NodeSpec& node : boardLayout.nodes) {
    // The work folder is made for every node, even one without DOOR.SYS.
    std::string work = platform::names::JoinPath(board, "wcwork\\node" + std::to_string(node.number));
    if (uint16_t rc = MakeDirectories(work); rc != platform::DosOk) return rc;
    if (!node.doorSys) continue;
    std::string text = DoorSysText(node);
    // The span only views text, which lives until WriteWhole returns.
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (uint16_t rc = WriteWhole(platform::names::JoinPath(work, DoorSysName), bytes); rc != platform::DosOk) return rc;
  }
  // Without a database the result is a DOS code; with one, the result is the engine status from
  // CreateFileDatabase.
  if (!boardLayout.database) return platform::DosOk;
  if (uint16_t rc = MakeDirectories(makeWild.DatabaseDir.Text()); rc != platform::DosOk) return rc;
  return CreateFileDatabase(makeWild.DatabaseDir.Text() + "Allfiles", boardLayout.files, boardLayout.slotLength);
}

}  // namespace wildcat::demo
