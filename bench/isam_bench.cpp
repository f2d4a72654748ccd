// Insert, search and remove of many 9-byte keys in one index, with the
// minimum of 8 page buffers and with 256: operations per second and page
// transfers per operation.
//
// usage: isam_bench [FOLDER [KEYS]]   (FOLDER a host folder, default /tmp)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "isam/btree.h"
#include "isam/engine.h"
#include "isam/fileblock.h"
#include "isam/fileblock_check.h"
#include "isam/fileblock_create.h"
#include "isam/isam_status.h"
#include "platform/dos_fs.h"
#include "platform/tool_start.h"

namespace {

using namespace isam;
using Clock = std::chrono::steady_clock;

// One timed phase. Seconds and page counts accumulate, because Reopen adds the cost of closing to
// the phase it follows.
struct Phase {
  const char* name;
  double seconds = 0;
  uint64_t reads = 0;
  uint64_t writes = 0;
};

// Zero-padded to nine digits, so 42 gives "000000042" and every value up to 999999999 makes a
// 9-byte key.
std::string Key(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%09d", v);
  return b;
}

// Runs op over every value in order and adds the elapsed time and the change in the global page
// counters to the phase. The first status other than IsamOk stops it with a message, and that
// phase's time is then not added.
template <typename Op>
bool Measure(Phase& phase, const std::vector<int>& order, Op op) {
  const uint64_t reads = PageReads(), writes = PageWrites();
  const auto start = Clock::now();
  for (int v : order) {
    if (uint16_t st = op(v); st != IsamOk) {
      std::fprintf(stderr, "%s of %s failed: status %u\n", phase.name, Key(v).c_str(), st);
      return false;
    }
  }
  phase.seconds += std::chrono::duration<double>(Clock::now() - start).count();
  phase.reads += PageReads() - reads;
  phase.writes += PageWrites() - writes;
  return true;
}

// Closing writes back what the cache still holds: part of the phase before.
bool Reopen(Phase& phase, const std::string& name, FileBlock*& fb) {
  // Only writes and time are charged here, not reads. A failed reopen leaves fb null, which Run
  // checks before its final close.
  const uint64_t writes = PageWrites();
  const auto start = Clock::now();
  if (CloseFileBlock(fb) != IsamOk) return false;
  fb = OpenFileBlock(name, false, false, false, false);
  phase.seconds += std::chrono::duration<double>(Clock::now() - start).count();
  phase.writes += PageWrites() - writes;
  return fb != nullptr;
}

bool Run(const std::string& dosFolder, int keys, size_t buffers) {
  const std::string name = dosFolder + "\\BENCH";
  if (CreateFileBlock(name, 32, {{9, false}}) != IsamOk) return false;
  if (StartIsam(0, buffers == MinPageBuffers, 0, buffers) != IsamOk) return false;
  FileBlock* fb = OpenFileBlock(name, false, false, false, false);
  if (fb == nullptr) return false;

  // A fixed seed gives every run, and both buffer counts, the same three key orders.
  std::mt19937 rng(42);
  std::vector<int> order(static_cast<size_t>(keys));
  std::iota(order.begin(), order.end(), 1);
  Phase phases[] = {{"insert"}, {"search"}, {"remove"}};
  // Each phase reshuffles, so searches and removals do not follow the insertion order.
  std::shuffle(order.begin(), order.end(), rng);
  bool ok = Measure(phases[0], order, [&](int v) { return InsertKey(fb, 1, v, Key(v)); }) &&
            Reopen(phases[0], name, fb);
  int height = 0;
  if (ok) {
    // The check runs after the reopen, so it sees what was written back. The height is that of
    // index 1, the one the keys go into, or 0 if the report has no entry for it.
    CheckReport report = CheckFileBlock(name);
    height = report.treeHeight.size() > 1 ? report.treeHeight[1] : 0;
  }
  std::shuffle(order.begin(), order.end(), rng);
  ok = ok && Measure(phases[1], order, [&](int v) {
         int32_t ref = 0;
         uint16_t st = SearchKey(fb, 1, Key(v), ref);
         // A found key whose reference differs from its value is returned as status 1 instead of
         // the search's own status.
         return st == IsamOk && ref != v ? uint16_t{1} : st;
       });
  std::shuffle(order.begin(), order.end(), rng);
  ok = ok && Measure(phases[2], order, [&](int v) { return RemoveKey(fb, 1, v, Key(v)); }) &&
       Reopen(phases[2], name, fb);
  // The file block is closed and the engine stopped whether or not the phases succeeded.
  if (fb != nullptr) (void)CloseFileBlock(fb);
  (void)StopIsam();
  if (!ok) return false;

  std::printf("%zu page buffers, %d keys of 9 bytes, tree height %d\n", buffers, keys, height);
  std::printf("  %-7s %12s %14s %14s\n", "", "ops/s", "reads/op", "writes/op");
  for (const Phase& p : phases) {
    // For example, 100000 keys inserted in 0.5 s give 200000 ops/s. Reads and writes per op divide
    // the phase's totals by the key count.
    std::printf("  %-7s %12.0f %14.3f %14.3f\n", p.name, keys / p.seconds, double(p.reads) / keys,
                double(p.writes) / keys);
  }
  return true;
}

}  // namespace

constexpr const char* UsageText =
    "usage: isam_bench [FOLDER [KEYS]]\n"
    "Inserts, searches and removes KEYS keys (default 100000) in one index with\n"
    "8 and with 256 page buffers, in a scratch folder inside FOLDER (a host\n"
    "folder on a drive of VELTRANE_DRIVES, default /tmp); prints operations per\n"
    "second and page transfers per operation.\n";

int main(int argc, char** argv) {
  if (platform::HelpAsked(argc, argv)) {
    std::fputs(UsageText, stdout);
    return 0;
  }
  if (platform::RefuseFaultyDriveMap("isam_bench")) return platform::DriveMapFaultExitCode;
  // A KEYS that atoi cannot read gives 0 and falls into the usage text below.
  const int keys = argc > 2 ? std::atoi(argv[2]) : 100000;
  // More than two arguments, a folder starting with a dash, or a non-positive key count exit with
  // 2.
  if (argc > 3 || (argc > 1 && argv[1][0] == '-') || keys <= 0) {
    std::fputs(UsageText, stderr);
    return 2;
  }
  std::filesystem::path folder = std::filesystem::absolute(argc > 1 ? argv[1] : "/tmp");
  // The steady-clock count keeps the scratch folders of separate runs apart.
  folder /= "isam_bench_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  std::filesystem::create_directories(folder);
  std::string dos;
  // If the folder has no DOS path under the drive map, ok is false and no Run starts.
  bool ok = platform::HostToDos(folder.string(), dos);
  // Each buffer count gets a fresh index, since the two files are removed after every run. Once a
  // run fails, the runs after it are skipped.
  for (size_t buffers : {MinPageBuffers, size_t{256}}) {
    ok = ok && Run(dos, keys, buffers);
    std::filesystem::remove(folder / "BENCH.DAT");
    std::filesystem::remove(folder / "BENCH.IX");
  }
  std::filesystem::remove_all(folder);
  // The status shown is the engine's last status, whichever step failed.
  if (!ok) std::fprintf(stderr, "isam_bench: failed (status %u)\n", IsamStatus());
  return ok ? 0 : 1;
}
