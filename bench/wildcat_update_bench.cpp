// The board's file database update, the whole call per upload (engine start
// for the node, open, look-up, write lock, read, rewrite, key changes,
// close), on an Allfiles database of many records with 8 page buffers:
// single-user, single-user in save mode and shared (network type 2, one
// node), next to SQLite doing the same logical work on the same records in
// the same run (open, find by name, rewrite name, size, date, flags,
// description and keywords with their index entries, commit, close), with
// synchronous=OFF (no flush, as the engine outside save mode) and with the
// library's durable default. Prints time per update and our page transfers
// per update.
//
// usage: bench/run_update_bench.sh [FOLDER [RECORDS [UPDATES [CASES]]]]
//    or: build-bench/bench/wildcat_update_bench [FOLDER [RECORDS [UPDATES [CASES]]]]
// FOLDER a host folder (default /tmp); RECORDS default 100000; UPDATES
// default 3000; CASES a comma list of single, save, shared, shared-save,
// sqlite-off, sqlite-full (default all but shared-save). Save mode flushes
// the files at each step of every update and takes the first
// SaveModeUpdates uploads only. Both databases
// are built once into FOLDER/wildcat_update_bench/cache-* and copied fresh
// for every case.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/sqlite_peer.h"
#include "bench/update_workload.h"
#include "config/config_record.h"
#include "isam/engine.h"
#include "isam/fileblock_check.h"
#include "isam/isam_status.h"
#include "platform/dos_fs.h"
#include "platform/tool_start.h"
#include "state/node_state.h"
#include "state/run_state.h"
#include "status/status_screen.h"
#include "wildcat/board_files.h"
#include "demo_board/board_fixture.h"
#include "wildcat/file_update.h"
#include "wildcat/isam_retry.h"
#include "wildcat/makewild_reader.h"
#include "wildcat/makewild_record.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* BoardDir = "T:\\WC";
constexpr const char* DatabaseName = "T:\\WC\\Allfiles";
constexpr uint32_t FilesSeed = 1;
constexpr uint32_t UploadsSeed = 2;
constexpr size_t SaveModeUpdates = 300;

struct Result {
  std::string label;
  std::vector<double> micros;  // per update
  uint64_t reads = 0, writes = 0;
  bool engine = false;  // page transfers counted
  size_t rewritten = 0;
  std::string fault;  // why the case stopped or what the check found
};

wildcat::MakeWildRecord BoardRecord(uint8_t networkType, uint8_t saveMode) {
  wildcat::MakeWildRecord m;
  m.BbsName = "Benchmark Board";
  m.DatabaseDir = std::string(BoardDir) + "\\";
  m.NetworkType = networkType;
  m.SaveModeCode = saveMode;
  m.DefaultNode = 1;
  m.WildcatOptions = wildcat::KeywordOption;
  return m;
}

// The board with the records and the SQLite database beside it, made once.
bool MakeCache(const fs::path& cache, const std::vector<wildcat::WildcatFileRecord>& files) {
  if (fs::exists(cache / "complete")) return true;
  std::printf("building both databases of %zu records in %s ...\n", files.size(), cache.c_str());
  std::fflush(stdout);
  const auto start = Clock::now();
  fs::remove_all(cache);
  fs::create_directories(cache / "t");
  platform::SetDriveMap("T=" + (cache / "t").string());
  wildcat::demo::BoardSpec boardLayout;
  boardLayout.makeWild = BoardRecord(0, 0);
  for (uint16_t area = 1; area <= bench::AreaCount; ++area) boardLayout.areas.push_back({bench::AreaFolder(BoardDir, area)});
  boardLayout.autoNode = {1};
  boardLayout.nodes = {wildcat::demo::NodeSpec{1, false}};
  boardLayout.files = files;
  // Filled through an engine of 256 page buffers, which the database maker
  // uses when it finds one running.
  if (isam::StartIsam(0, false, 0, 256) != isam::IsamOk) return false;
  uint16_t st = wildcat::demo::MakeBoard(BoardDir, boardLayout);
  (void)isam::StopIsam();
  if (st != 0) {
    std::fprintf(stderr, "board: status %u\n", st);
    return false;
  }
  std::string error;
  if (!bench::CreateSqliteDatabase((cache / "files.db").string(), files, error)) {
    std::fprintf(stderr, "SQLite: %s\n", error.c_str());
    return false;
  }
  std::ofstream(cache / "complete") << "built\n";
  std::printf("  built in %.0f s\n", std::chrono::duration<double>(Clock::now() - start).count());
  return true;
}

// A fresh copy of the cache's board, with the case's network type and save
// mode in MakeWild.Dat, read as at a run's start.
bool FreshBoard(const fs::path& cache, const fs::path& run, uint8_t networkType, uint8_t saveMode) {
  wildcat::CloseMakeWild();
  fs::remove_all(run);
  fs::create_directories(run);
  fs::copy(cache / "t", run / "t", fs::copy_options::recursive);
  platform::SetDriveMap("T=" + (run / "t").string());
  const std::string makeWild = std::string(BoardDir) + "\\" + std::string(wildcat::MakeWildName);
  if (wildcat::demo::WriteMakeWild(makeWild, BoardRecord(networkType, saveMode)) != 0) return false;
  if (platform::ChangeDirectory(BoardDir) != platform::DosOk) return false;
  state::ClearRunState(state::AllBits);
  wildcat::MakeWild = {};
  wildcat::ReadMakeWild();
  config::Config.UpdateWildcatDate = true;
  state::SetNodeOverride(1);
  return state::HasState(state::WildcatConfigLoaded);
}

Result MeasureOurs(const char* label, const fs::path& cache, const fs::path& run,
                   const std::vector<bench::Upload>& uploads, uint8_t networkType, uint8_t saveMode) {
  Result result;
  result.label = label;
  result.engine = true;
  if (!FreshBoard(cache, run, networkType, saveMode)) {
    result.fault = "the board copy could not be read";
    return result;
  }
  for (const bench::Upload& u : uploads) {
    state::SetRunState(state::DescriptionRead);
    wildcat::ClearLastIsamError();
    const uint64_t reads = isam::PageReads(), writes = isam::PageWrites();
    const auto start = Clock::now();
    const wildcat::FileUpdateResult update = wildcat::UpdateWildcatFile(
        u.oldName, u.newName, true, u.fileSize, u.fileStamp, u.description, u.failed, u.filePath);
    const auto end = Clock::now();
    if (!update.rewritten) {
      result.fault = "update of " + u.oldName + " failed: status " + std::to_string(update.isamError) + " " +
                     status::LastStatusText;
      break;
    }
    ++result.rewritten;
    result.micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    result.reads += isam::PageReads() - reads;
    result.writes += isam::PageWrites() - writes;
  }
  wildcat::CloseMakeWild();
  if (result.fault.empty()) {
    isam::CheckReport report = isam::CheckFileBlock(DatabaseName);
    if (!report.faults.empty()) result.fault = "check: " + report.faults.front();
  }
  return result;
}

Result MeasureSqlite(const char* label, const fs::path& cache, const fs::path& run,
                     const std::vector<bench::Upload>& uploads, bench::SqliteSync sync) {
  Result result;
  result.label = label;
  fs::remove_all(run);
  fs::create_directories(run);
  const fs::path db = run / "files.db";
  fs::copy_file(cache / "files.db", db);
  for (const bench::Upload& u : uploads) {
    std::string error;
    const auto start = Clock::now();
    const bool done = bench::SqliteUpdate(db.string(), sync, u, error);
    const auto end = Clock::now();
    if (!done) {
      result.fault = "update of " + u.oldName + " failed: " + (error.empty() ? "not rewritten" : error);
      break;
    }
    ++result.rewritten;
    result.micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  int64_t renamed = 0;
  std::string error;
  if (!bench::CheckSqliteDatabase(db.string(), renamed, error)) {
    result.fault = "check: " + error;
  } else if (result.fault.empty() && renamed != static_cast<int64_t>(result.rewritten)) {
    result.fault = "check: " + std::to_string(renamed) + " records renamed";
  }
  return result;
}

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

void PrintTable(const std::vector<Result>& results, const Result& sqliteOff, const Result& sqliteFull) {
  std::printf("\n%-34s %9s %9s %9s %9s %9s %9s %9s\n", "case", "us/update", "median", "p99", "reads/up",
              "writes/up", "/SQL off", "/SQL full");
  for (const Result& r : results) {
    if (r.micros.empty()) {
      std::printf("%-34s not measured: %s\n", r.label.c_str(), r.fault.c_str());
      continue;
    }
    const double mean = Mean(r.micros);
    const double n = static_cast<double>(r.micros.size());
    std::printf("%-34s %9.1f %9.1f %9.1f", r.label.c_str(), mean, Quantile(r.micros, 0.5), Quantile(r.micros, 0.99));
    if (r.engine) {
      std::printf(" %9.2f %9.2f", static_cast<double>(r.reads) / n, static_cast<double>(r.writes) / n);
    } else {
      std::printf(" %9s %9s", "-", "-");
    }
    auto ratio = [&](const Result& peer) {
      if (peer.micros.empty()) {
        std::printf(" %9s", "-");
      } else {
        std::printf(" %9.2f", mean / Mean(peer.micros));
      }
    };
    ratio(sqliteOff);
    ratio(sqliteFull);
    std::printf("\n");
    if (!r.fault.empty()) std::printf("%-34s   %zu rewritten; %s\n", "", r.rewritten, r.fault.c_str());
  }
  std::printf("\nus/update: wall time of the whole call in microseconds (mean, median, 99th percentile);\n"
              "reads/up, writes/up: index pages the engine read and wrote per update;\n"
              "/SQL off, /SQL full: our time per update divided by SQLite's (below 1: faster).\n");
}

}  // namespace

constexpr const char* UsageText =
    "usage: wildcat_update_bench [FOLDER [RECORDS [UPDATES [CASES]]]]\n"
    "Times the board's file database update of an upload next to SQLite doing\n"
    "the same work. FOLDER a host folder (default /tmp) where both databases\n"
    "are built once (FOLDER/wildcat_update_bench/cache-*); RECORDS default\n"
    "100000; UPDATES default 3000; CASES a comma list of single, save, shared,\n"
    "sqlite-off, sqlite-full (default all).\n";

int main(int argc, char** argv) {
  if (platform::HelpAsked(argc, argv)) {
    std::fputs(UsageText, stdout);
    return 0;
  }
  const size_t records = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100000;
  const size_t updates = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 3000;
  if (argc > 5 || (argc > 1 && argv[1][0] == '-') || records == 0 || updates == 0) {
    std::fputs(UsageText, stderr);
    return 2;
  }
  // Absolute: each case works inside the board it copies, and the next case
  // must still find the cache and its own run folder.
  const fs::path folder = fs::absolute(argc > 1 ? argv[1] : "/tmp");
  const fs::path root = folder / "wildcat_update_bench";
  // Name a new version here whenever the records or their layout change.
  const fs::path cache = root / ("cache-v1-" + std::to_string(records));
  const fs::path run = root / ("run-" + std::to_string(Clock::now().time_since_epoch().count()));

  // The records' keywords come from their descriptions, as on the board.
  wildcat::MakeWild.WildcatOptions = wildcat::KeywordOption;
  const std::vector<wildcat::WildcatFileRecord> files = bench::MakeFiles(records, FilesSeed);
  const std::vector<bench::Upload> uploads = bench::MakeUploads(files, BoardDir, updates, UploadsSeed);
  if (!MakeCache(cache, files)) return 1;

  auto megabytes = [](const fs::path& file) { return static_cast<double>(fs::file_size(file)) / 1e6; };
  std::printf("%zu records (Allfiles.DAT %.1f MB, Allfiles.IX %.1f MB; SQLite %s, %.1f MB), %zu updates of\n"
              "distinct random records, 8 page buffers\n",
              records, megabytes(cache / "t" / "WC" / "Allfiles.DAT"), megabytes(cache / "t" / "WC" / "Allfiles.IX"),
              bench::SqliteVersion().c_str(), megabytes(cache / "files.db"), uploads.size());
  std::fflush(stdout);
  const std::string cases = "," + std::string(argc > 4 ? argv[4] : "single,save,shared,sqlite-off,sqlite-full") + ",";
  auto wanted = [&cases](const char* name) { return cases.find("," + std::string(name) + ",") != std::string::npos; };
  const size_t saveCount = std::min(uploads.size(), SaveModeUpdates);
  const std::vector<bench::Upload> saveUploads(uploads.begin(), uploads.begin() + static_cast<long>(saveCount));
  const std::string saveLabel = "ours, save mode (" + std::to_string(saveCount) + " updates)";

  std::vector<Result> results;
  Result sqliteOff, sqliteFull;
  if (wanted("single")) results.push_back(MeasureOurs("ours, single-user", cache, run, uploads, 0, 0));
  if (wanted("save")) {
    results.push_back(MeasureOurs(saveLabel.c_str(), cache, run, saveUploads, 0, wildcat::SaveModeOn));
  }
  if (wanted("shared")) results.push_back(MeasureOurs("ours, shared (type 2, one node)", cache, run, uploads, 2, 0));
  if (wanted("shared-save")) {
    const std::string label = "ours, shared, save mode (" + std::to_string(saveCount) + ")";
    results.push_back(MeasureOurs(label.c_str(), cache, run, saveUploads, 2, wildcat::SaveModeOn));
  }
  if (wanted("sqlite-off")) {
    sqliteOff = MeasureSqlite("SQLite, synchronous=OFF", cache, run, uploads, bench::SqliteSync::Off);
    results.push_back(sqliteOff);
  }
  if (wanted("sqlite-full")) {
    sqliteFull = MeasureSqlite("SQLite, synchronous=FULL", cache, run, uploads, bench::SqliteSync::Full);
    results.push_back(sqliteFull);
  }
  PrintTable(results, sqliteOff, sqliteFull);
  fs::remove_all(run);

  bool allMeasured = true;
  for (const Result& r : results) allMeasured = allMeasured && r.fault.empty();
  return allMeasured ? 0 : 1;
}
