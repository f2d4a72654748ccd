// Reliability harness of the record engine: board nodes as real processes.
//
//   isam_stress short FOLDER     the quick form the test command runs: 8 nodes
//                                of 40 operations, then 12 kills
//   isam_stress long FOLDER      the long form: 8 nodes of 1500 operations,
//                                then 400 kills
//   isam_stress concurrency FOLDER NODES OPERATIONS SEED
//   isam_stress crash FOLDER KILLS OPERATIONS SEED
//
// FOLDER is a host folder inside the drive map (VELTRANE_DRIVES, "C=/"
// when unset); it is emptied first. Exit code 0 when every check passed.
//
// Concurrency: NODES processes share one fileblock (network type 2, node
// numbers 1..NODES; node 8 in save mode). Each inserts, updates and
// removes its own records with their keys under the write lock, retrying
// while busy, searches its keys under the temporary read lock, and writes a
// ledger of every committed change. At the end every ledger must match the
// fileblock exactly and the checker must find nothing wrong; a node that
// runs past its time limit counts as a deadlock.
//
// Crashes: a writer in save mode (unshared, or shared on a network engine,
// by turns) changes records one public operation at a time and is killed
// with SIGKILL at a random moment, or before a randomly chosen file write. After every kill the fileblock is opened
// again (the open replays the journal), the checker must pass, and the
// fileblock must hold every operation the writer's ledger shows completed;
// the one operation under way must be there whole or not at all.
//
// The node and writer processes are this program again:
//   isam_stress node FOLDER NODE OPERATIONS SEED START_MS
//   isam_stress writer FOLDER RUN OPERATIONS SEED DELAY_US WRITES SHARED
// A writer is killed after DELAY_US microseconds, or (when WRITES is not 0)
// just before its WRITES-th write to a file of the fileblock, so that the
// kills also fall between the single writes of one operation.
#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "isam/file_format.h"
#include "isam/fileblock_check.h"
#include "isam/fileblock_create.h"
#include "isam/isam.h"
#include "platform/bytes.h"
#include "platform/child_process.h"
#include "platform/dos_fs.h"
#include "platform/tool_start.h"

namespace {

using namespace isam;
namespace fs = std::filesystem;

constexpr int32_t SlotBytes = 64;
constexpr int NodeTimeLimit = 600;  // seconds; beyond it a node is taken for deadlocked
constexpr int BusyRetries = 200000;

std::string selfPath;

// ---- shared pieces --------------------------------------------------------

std::string DosName(const fs::path& folder, const std::string& base) {
  std::string dos;
  if (!platform::HostToDos(folder.string(), dos)) return {};
  return dos + "\\" + base;
}

// Record bytes: the first 4 bytes are left alone (a free slot's link goes
// there), then owner, sequence and version, repeated as a pattern.
std::array<uint8_t, SlotBytes> Payload(uint32_t owner, uint32_t seq, uint32_t version) {
  std::array<uint8_t, SlotBytes> slot{};
  for (size_t at = 4; at + 12 <= slot.size(); at += 12) {
    platform::PutU32(slot, at, owner);
    platform::PutU32(slot, at + 4, seq);
    platform::PutU32(slot, at + 8, version ^ static_cast<uint32_t>(at));
  }
  return slot;
}

bool PayloadMatches(std::span<const uint8_t> slot, uint32_t owner, uint32_t seq, uint32_t version) {
  auto want = Payload(owner, seq, version);
  return std::equal(want.begin() + 4, want.end(), slot.begin() + 4);
}

// Scatters the records of all nodes over the whole index, so that nodes
// keep changing the same pages.
uint32_t Mix(uint32_t owner, uint32_t seq) {
  uint32_t h = owner * 0x9E3779B1u ^ seq * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  return h ^ (h >> 13);
}

std::string RecordKey(uint32_t owner, uint32_t seq) {
  char text[24];
  std::snprintf(text, sizeof text, "%08X%02u%02u", Mix(owner, seq), owner % 100, seq % 100);
  return text;
}

// The duplicates index: 64 buckets shared by all nodes.
std::string BucketKey(uint32_t owner, uint32_t seq) { return WordKey(static_cast<uint16_t>(Mix(owner, seq) % 64)); }

bool Busy(uint16_t st) { return IsamErrorClass(st) == ClassBusy; }

void Sleep(std::mt19937& rng, int maxMicros) {
  std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(50, maxMicros)(rng)));
}

int Fail(const std::string& what, uint16_t st = 0) {
  std::printf("FAIL %s%s\n", what.c_str(), st ? (" (status " + std::to_string(st) + ")").c_str() : "");
  std::fflush(stdout);
  return 2;
}

// Runs this program as a child; its output goes to the log.
platform::ChildOutcome RunSelf(const std::vector<std::string>& args, std::string& log) {
  return platform::RunChild(selfPath, args, NodeTimeLimit, [&log](std::string_view out) { log.append(out); });
}

std::string Describe(const platform::ChildOutcome& o) {
  if (o.startError) return "could not start (DOS error " + std::to_string(o.startError) + ")";
  if (o.timedOut) return "ran past its time limit";
  if (o.signalled) return "ended by signal " + std::to_string(o.signal);
  return "exit code " + std::to_string(o.exitCode);
}

// Slots of the data file on the free chain, or false for a damaged chain.
bool FreeSlots(FileBlock* fb, std::set<int32_t>& chain) {
  int32_t slot = fb->desc[0].firstFree;
  std::array<uint8_t, FreeLinkAt + FreeLinkBytes> link{};
  while (slot != -1) {
    if (!chain.insert(slot).second || ReadSlot(fb, slot, link) != IsamOk) return false;
    slot = platform::GetI32(link, FreeLinkAt);
  }
  return true;
}

// ---- concurrency ----------------------------------------------------------

struct OwnRecord {
  int32_t ref = 0;
  uint32_t version = 0;
};

// Repeats a step while it reports busy.
template <typename Step>
uint16_t UntilNotBusy(std::mt19937& rng, Step step) {
  uint16_t st = IsamOk;
  for (int i = 0; i < BusyRetries; ++i) {
    st = step();
    if (!Busy(st)) return st;
    Sleep(rng, 2000);
  }
  return st;
}

int64_t EpochMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int RunNode(const fs::path& folder, uint16_t node, int ops, uint32_t seed, int64_t startMillis) {
  const std::string name = DosName(folder, "STRESS");
  const bool saveMode = node == 8;  // one journaling node among precise ones
  SetIsamNodeNumber(node);
  if (uint16_t st = StartIsam(2, true, 0); st != IsamOk) return Fail("start", st);
  std::mt19937 rng(seed * 7919u + node);
  FileBlock* fb = nullptr;
  uint16_t st = UntilNotBusy(rng, [&] {
    fb = OpenFileBlock(name, false, false, saveMode, true);
    return IsamStatus();
  });
  if (fb == nullptr) return Fail("open", st);
  std::ofstream ledger(folder / ("node" + std::to_string(node) + ".ledger"));
  // All nodes start changing at one moment, so that they meet.
  std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp<int64_t>(startMillis - EpochMillis(), 0, 10000)));
  std::map<uint32_t, OwnRecord> own;
  uint32_t nextSeq = 1;

  for (int op = 0; op < ops; ++op) {
    const int dice = std::uniform_int_distribution<int>(0, 99)(rng);
    const char kind = own.empty() || dice < 50 ? 'I' : dice < 75 ? 'U' : 'R';
    auto pick = own.begin();
    if (!own.empty()) std::advance(pick, std::uniform_int_distribution<size_t>(0, own.size() - 1)(rng));
    st = UntilNotBusy(rng, [&] { return WriteLockFileBlock(fb); });
    if (st != IsamOk) return Fail("write lock", st);
    std::string line;
    if (kind == 'I') {
      const uint32_t seq = nextSeq++;
      int32_t ref = 0;
      if ((st = AddSlot(fb, Payload(node, seq, 0), ref)) != IsamOk) return Fail("add slot", st);
      if ((st = InsertKey(fb, 1, ref, RecordKey(node, seq))) != IsamOk) return Fail("insert key 1", st);
      if ((st = InsertKey(fb, 2, ref, BucketKey(node, seq))) != IsamOk) return Fail("insert key 2", st);
      own[seq] = OwnRecord{ref, 0};
      line = "I " + std::to_string(seq) + " " + std::to_string(ref);
    } else if (kind == 'U') {
      OwnRecord& r = pick->second;
      if ((st = WriteSlot(fb, r.ref, Payload(node, pick->first, r.version + 1))) != IsamOk) {
        return Fail("write slot", st);
      }
      ++r.version;
      line = "U " + std::to_string(pick->first) + " " + std::to_string(r.version);
    } else {
      const int32_t ref = pick->second.ref;
      if ((st = RemoveKey(fb, 1, ref, RecordKey(node, pick->first))) != IsamOk) return Fail("remove key 1", st);
      if ((st = RemoveKey(fb, 2, ref, BucketKey(node, pick->first))) != IsamOk) return Fail("remove key 2", st);
      if ((st = FreeSlot(fb, ref)) != IsamOk) return Fail("free slot", st);
      line = "R " + std::to_string(pick->first);
      own.erase(pick);
    }
    if ((st = UnlockFileBlock(fb)) != IsamOk) return Fail("unlock", st);
    ledger << line << '\n' << std::flush;

    // What other nodes changed meanwhile must not hide this node's records.
    if (!own.empty()) {
      auto check = own.begin();
      std::advance(check, std::uniform_int_distribution<size_t>(0, own.size() - 1)(rng));
      int32_t ref = 0;
      st = UntilNotBusy(rng, [&] { return SearchKey(fb, 1, RecordKey(node, check->first), ref); });
      if (st != IsamOk || ref != check->second.ref) return Fail("search " + RecordKey(node, check->first), st);
      std::array<uint8_t, SlotBytes> slot{};
      st = UntilNotBusy(rng, [&] { return ReadSlot(fb, ref, slot); });
      if (st != IsamOk || !PayloadMatches(slot, node, check->first, check->second.version)) {
        return Fail("read back " + RecordKey(node, check->first), st);
      }
    }
  }
  if ((st = CloseFileBlock(fb)) != IsamOk) return Fail("close", st);
  (void)StopIsam();
  return 0;
}

struct Expected {
  int32_t ref = 0;
  uint32_t version = 0;
};

int VerifyConcurrency(const fs::path& folder, int nodes) {
  std::map<std::pair<int, uint32_t>, Expected> expected;
  for (int node = 1; node <= nodes; ++node) {
    std::ifstream ledger(folder / ("node" + std::to_string(node) + ".ledger"));
    std::string kind;
    uint32_t seq = 0;
    while (ledger >> kind >> seq) {
      auto key = std::make_pair(node, seq);
      if (kind == "I") {
        int32_t ref = 0;
        ledger >> ref;
        expected[key] = Expected{ref, 0};
      } else if (kind == "U") {
        ledger >> expected[key].version;
      } else {
        expected.erase(key);
      }
    }
  }
  const std::string name = DosName(folder, "STRESS");
  CheckReport report = CheckFileBlock(name);
  for (const std::string& fault : report.faults) std::printf("checker: %s\n", fault.c_str());
  if (!report.faults.empty()) return Fail("checker");
  const auto total = static_cast<int64_t>(expected.size());
  if (report.slotsInUse != total || report.keysPerIndex.at(1) != total || report.keysPerIndex.at(2) != total) {
    return Fail("counts: slots " + std::to_string(report.slotsInUse) + ", keys " +
                std::to_string(report.keysPerIndex.at(1)) + "/" + std::to_string(report.keysPerIndex.at(2)) +
                ", ledgers " + std::to_string(total));
  }
  if (StartIsam(0, true, 0) != IsamOk) return Fail("start");
  FileBlock* fb = OpenFileBlock(name, false, false, false, false);
  if (fb == nullptr) return Fail("open for checking", IsamStatus());
  std::map<std::string, int32_t> smallest;  // per bucket of the duplicates index
  for (const auto& [key, want] : expected) {
    int32_t ref = 0;
    if (SearchKey(fb, 1, RecordKey(key.first, key.second), ref) != IsamOk || ref != want.ref) {
      return Fail("ledger record missing: " + RecordKey(key.first, key.second));
    }
    std::array<uint8_t, SlotBytes> slot{};
    if (ReadSlot(fb, ref, slot) != IsamOk || !PayloadMatches(slot, key.first, key.second, want.version)) {
      return Fail("record bytes differ: " + RecordKey(key.first, key.second));
    }
    auto [it, fresh] = smallest.emplace(BucketKey(key.first, key.second), ref);
    if (!fresh) it->second = std::min(it->second, ref);
  }
  for (const auto& [bucket, ref] : smallest) {
    int32_t found = 0;
    if (SearchKey(fb, 2, bucket, found) != IsamOk || found != ref) return Fail("duplicates index");
  }
  (void)CloseFileBlock(fb);
  (void)StopIsam();
  std::printf("concurrency: %d nodes, %lld records left, checker passed, ledgers match\n", nodes,
              static_cast<long long>(total));
  return 0;
}

int Concurrency(const fs::path& folder, int nodes, int ops, uint32_t seed) {
  if (CreateFileBlock(DosName(folder, "STRESS"), SlotBytes, {{12, false}, {2, true}}) != IsamOk) {
    return Fail("create");
  }
  std::vector<std::string> logs(static_cast<size_t>(nodes));
  std::vector<platform::ChildOutcome> outcomes(static_cast<size_t>(nodes));
  std::vector<std::thread> threads;
  const auto started = std::chrono::steady_clock::now();
  const std::string startMillis = std::to_string(EpochMillis() + 1500);
  for (int node = 1; node <= nodes; ++node) {
    threads.emplace_back([&, node] {
      const auto i = static_cast<size_t>(node - 1);
      outcomes[i] = RunSelf(
          {"node", folder.string(), std::to_string(node), std::to_string(ops), std::to_string(seed), startMillis},
          logs[i]);
    });
  }
  for (std::thread& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  int failures = 0;
  for (int node = 1; node <= nodes; ++node) {
    const auto& o = outcomes[static_cast<size_t>(node - 1)];
    if (o.startError || o.signalled || o.timedOut || o.exitCode != 0) {
      ++failures;
      std::printf("node %d: %s\n%s\n", node, Describe(o).c_str(), logs[static_cast<size_t>(node - 1)].c_str());
    }
  }
  std::printf("concurrency: %d nodes x %d operations in %.1f s, %d node failures\n", nodes, ops, seconds, failures);
  if (failures != 0) return Fail("nodes");
  return VerifyConcurrency(folder, nodes);
}

// ---- crashes --------------------------------------------------------------

// The writer's view of the fileblock, kept by the harness between runs.
struct Model {
  std::map<uint32_t, int32_t> live;  // record id -> slot, keyed
  std::set<int32_t> orphans;         // slots in use without a key (to be freed)
  uint32_t nextId = 1;
};

void SaveModel(const fs::path& file, const Model& m) {
  std::ofstream out(file);
  out << "N " << m.nextId << '\n';
  for (const auto& [id, ref] : m.live) out << "L " << id << ' ' << ref << '\n';
  for (int32_t ref : m.orphans) out << "O " << ref << '\n';
}

Model LoadModel(const fs::path& file) {
  Model m;
  std::ifstream in(file);
  std::string kind;
  while (in >> kind) {
    if (kind == "N") {
      in >> m.nextId;
    } else if (kind == "L") {
      uint32_t id = 0;
      int32_t ref = 0;
      in >> id >> ref;
      m.live[id] = ref;
    } else {
      int32_t ref = 0;
      in >> ref;
      m.orphans.insert(ref);
    }
  }
  return m;
}

// One public operation at a time, each between a begin and an end line.
int RunWriter(const fs::path& folder, int run, int ops, uint32_t seed, int delayMicros, int64_t killWrite,
              bool shared) {
  // The kill comes from inside, at a moment no step of the writer chooses.
  if (killWrite == 0) {
    std::thread([delayMicros] {
      std::this_thread::sleep_for(std::chrono::microseconds(delayMicros));
      std::raise(SIGKILL);
    }).detach();
  }
  int64_t writes = 0;
  TheEngine().beforeWrite = [&writes, killWrite] {
    if (++writes == killWrite) std::raise(SIGKILL);
    return true;
  };
  const std::string name = DosName(folder, "CRASH");
  SetIsamNodeNumber(static_cast<uint16_t>(1 + run % 50));
  if (uint16_t st = StartIsam(shared ? 2 : 0, true, 0); st != IsamOk) return Fail("start", st);
  Model m = LoadModel(folder / "model.txt");
  std::mt19937 rng(seed * 104729u + static_cast<uint32_t>(run));
  FileBlock* fb = OpenFileBlock(name, false, false, true, shared);
  if (fb == nullptr) return Fail("open", IsamStatus());
  std::ofstream ledger(folder / ("run" + std::to_string(run) + ".ledger"));
  auto log = [&ledger](const std::string& line) { ledger << line << '\n' << std::flush; };
  uint16_t st = IsamOk;
  // The end line may name what the operation gave (the slot of an addition).
  auto step = [&](const std::string& what, auto body, auto result) -> bool {
    if (shared && (st = WriteLockFileBlock(fb)) != IsamOk) return false;
    log("B " + what);
    if ((st = body()) != IsamOk) return false;
    log("E " + what + result());
    return !shared || (st = UnlockFileBlock(fb)) == IsamOk;
  };
  auto none = [] { return std::string(); };
  for (int op = 0; op < ops; ++op) {
    if (!m.orphans.empty()) {
      const int32_t ref = *m.orphans.begin();
      if (!step("F " + std::to_string(ref), [&] { return FreeSlot(fb, ref); }, none)) return Fail("free slot", st);
      m.orphans.erase(ref);
      continue;
    }
    if (m.live.empty() || std::uniform_int_distribution<int>(0, 99)(rng) < 60) {
      const uint32_t id = m.nextId++;
      int32_t ref = 0;
      if (!step("A " + std::to_string(id), [&] { return AddSlot(fb, Payload(0, id, 0), ref); },
                [&] { return " " + std::to_string(ref); })) {
        return Fail("add slot", st);
      }
      m.orphans.insert(ref);
      if (!step("I " + std::to_string(id) + " " + std::to_string(ref),
                [&] { return InsertKey(fb, 1, ref, RecordKey(0, id)); }, none)) {
        return Fail("insert key", st);
      }
      m.orphans.erase(ref);
      m.live[id] = ref;
    } else {
      auto pick = m.live.begin();
      std::advance(pick, std::uniform_int_distribution<size_t>(0, m.live.size() - 1)(rng));
      const uint32_t id = pick->first;
      const int32_t ref = pick->second;
      if (!step("D " + std::to_string(id) + " " + std::to_string(ref),
                [&] { return RemoveKey(fb, 1, ref, RecordKey(0, id)); }, none)) {
        return Fail("remove key", st);
      }
      m.live.erase(id);
      m.orphans.insert(ref);
    }
  }
  if ((st = CloseFileBlock(fb)) != IsamOk) return Fail("close", st);
  (void)StopIsam();
  std::printf("writer finished before the kill after %lld writes\n", static_cast<long long>(writes));
  std::fflush(stdout);
  std::_Exit(0);  // the kill thread still sleeps
}

// Applies the completed operations of a writer's ledger; the one under way
// (a begin line without its end) comes back in `pending`.
void ApplyLedger(const fs::path& file, Model& m, std::string& pending) {
  std::ifstream in(file);
  std::string line;
  pending.clear();
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string mark, op;
    words >> mark >> op;
    if (mark == "B") {
      pending = line.substr(2);
      continue;
    }
    uint32_t id = 0;
    int32_t ref = 0;
    pending.clear();
    if (op == "A") {  // "E A id slot"
      words >> id >> ref;
      m.nextId = std::max(m.nextId, id + 1);
      m.orphans.insert(ref);
    } else if (op == "I") {
      words >> id >> ref;
      m.orphans.erase(ref);
      m.live[id] = ref;
    } else if (op == "D") {
      words >> id >> ref;
      m.live.erase(id);
      m.orphans.insert(ref);
    } else if (op == "F") {
      words >> ref;
      m.orphans.erase(ref);
    }
  }
}

// Opens the fileblock as the next node would (replaying what the writer
// left), settles the operation under way by what the fileblock holds, and
// checks the rest against the model.
int VerifyCrash(const fs::path& folder, int run, Model& m, bool shared) {
  std::string pending;
  ApplyLedger(folder / ("run" + std::to_string(run) + ".ledger"), m, pending);
  const std::string name = DosName(folder, "CRASH");
  SetIsamNodeNumber(1);
  if (StartIsam(shared ? 2 : 0, true, 0) != IsamOk) return Fail("start");
  FileBlock* fb = OpenFileBlock(name, false, false, true, shared);
  if (fb == nullptr) return Fail("reopen after the kill", IsamStatus());
  if (shared && ReadLockFileBlock(fb) != IsamOk) return Fail("read lock", IsamStatus());
  std::set<int32_t> chain;
  if (!FreeSlots(fb, chain)) return Fail("free chain");
  std::istringstream words(pending);
  std::string op;
  uint32_t id = 0;
  int32_t ref = 0;
  words >> op;
  int32_t found = 0;
  if (op == "A") {
    // Whole or not at all: one slot more in use than the model knows, or none.
    words >> id;
    m.nextId = std::max(m.nextId, id + 1);
    std::set<int32_t> known(m.orphans);
    for (const auto& [rid, r] : m.live) known.insert(r);
    for (int32_t n = 1; n <= fb->desc[0].used; ++n) {
      if (!chain.count(n) && !known.count(n)) m.orphans.insert(n);
    }
  } else if (op == "I") {
    words >> id >> ref;
    if (SearchKey(fb, 1, RecordKey(0, id), found) == IsamOk) {
      m.orphans.erase(ref);
      m.live[id] = ref;
    }
  } else if (op == "D") {
    words >> id >> ref;
    if (SearchKey(fb, 1, RecordKey(0, id), found) == IsamKeyNotFound) {
      m.live.erase(id);
      m.orphans.insert(ref);
    }
  } else if (op == "F") {
    words >> ref;
    if (chain.count(ref)) m.orphans.erase(ref);
  }
  for (const auto& [rid, r] : m.live) {
    std::array<uint8_t, SlotBytes> slot{};
    if (SearchKey(fb, 1, RecordKey(0, rid), found) != IsamOk || found != r) {
      return Fail("run " + std::to_string(run) + ": lost record " + RecordKey(0, rid));
    }
    if (chain.count(r) || ReadSlot(fb, r, slot) != IsamOk || !PayloadMatches(slot, 0, rid, 0)) {
      return Fail("run " + std::to_string(run) + ": record bytes of " + RecordKey(0, rid));
    }
  }
  for (int32_t r : m.orphans) {
    if (chain.count(r)) return Fail("run " + std::to_string(run) + ": slot " + std::to_string(r) + " freed");
  }
  if (shared) (void)UnlockFileBlock(fb);
  if (CloseFileBlock(fb) != IsamOk) return Fail("close", IsamStatus());
  (void)StopIsam();
  CheckReport report = CheckFileBlock(name);
  for (const std::string& fault : report.faults) std::printf("checker: %s\n", fault.c_str());
  if (!report.faults.empty()) return Fail("run " + std::to_string(run) + ": checker");
  const auto live = static_cast<int64_t>(m.live.size());
  if (report.keysPerIndex.at(1) != live || report.slotsInUse != live + static_cast<int64_t>(m.orphans.size())) {
    return Fail("run " + std::to_string(run) + ": counts: keys " + std::to_string(report.keysPerIndex.at(1)) +
                " slots " + std::to_string(report.slotsInUse) + ", expected " + std::to_string(live) + " + " +
                std::to_string(m.orphans.size()) + " (under way: " + pending + ")");
  }
  return 0;
}

int Crash(const fs::path& folder, int kills, int ops, uint32_t seed) {
  if (CreateFileBlock(DosName(folder, "CRASH"), SlotBytes, {{12, false}}) != IsamOk) return Fail("create");
  Model m;
  std::mt19937 rng(seed);
  int maxDelay = 100000;  // microseconds; shortened to the writers' real run time
  int64_t maxWrites = 2000;  // likewise: the writes of a whole run
  int killed = 0, finished = 0;
  const auto started = std::chrono::steady_clock::now();
  for (int run = 0; run < kills; ++run) {
    SaveModel(folder / "model.txt", m);
    const bool writerShared = run % 2 == 1;
    const int delay = std::uniform_int_distribution<int>(0, maxDelay)(rng);
    const int64_t killWrite = run % 4 < 2 ? std::uniform_int_distribution<int64_t>(1, maxWrites)(rng) : 0;
    std::string log;
    const auto begun = std::chrono::steady_clock::now();
    platform::ChildOutcome o = RunSelf({"writer", folder.string(), std::to_string(run), std::to_string(ops),
                                        std::to_string(seed), std::to_string(delay), std::to_string(killWrite),
                                        writerShared ? "1" : "0"},
                                       log);
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begun).count();
    if (o.signalled && o.signal == SIGKILL && !o.timedOut) {
      ++killed;
    } else if (!o.signalled && o.exitCode == 0) {
      ++finished;
      if (killWrite == 0) maxDelay = std::max(2000, static_cast<int>(took * 9 / 10));
      if (auto at = log.find("after "); at != std::string::npos) {
        maxWrites = std::max<int64_t>(10, std::strtoll(log.c_str() + at + 6, nullptr, 10));
      }
    } else {
      std::printf("writer run %d: %s\n%s\n", run, Describe(o).c_str(), log.c_str());
      return Fail("writer");
    }
    if (int rc = VerifyCrash(folder, run, m, (run / 2) % 2 == 1); rc != 0) {
      std::printf("writer run %d output:\n%s\n", run, log.c_str());
      return rc;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("crashes: %d runs of up to %d operations in %.1f s: %d killed, %d finished, 0 failures; "
              "%zu records, %zu orphan slots at the end\n",
              kills, ops, seconds, killed, finished, m.live.size(), m.orphans.size());
  return 0;
}

constexpr const char* UsageText =
    "usage: isam_stress short FOLDER | long FOLDER\n"
    "       isam_stress concurrency FOLDER NODES OPERATIONS SEED\n"
    "       isam_stress crash FOLDER KILLS OPERATIONS SEED\n"
    "Node processes change one shared fileblock under write locks, then a\n"
    "writer in save mode is killed again and again; every node's ledger and\n"
    "the checker must agree. FOLDER (emptied first) must lie on a drive of\n"
    "VELTRANE_DRIVES (without a map, C: is /). Prints PASS and exits 0.\n";

int Usage() {
  std::fputs(UsageText, stdout);
  return 1;
}

bool FreshFolder(const fs::path& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  return !ec && !DosName(folder, "X").empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (platform::HelpAsked(argc, argv)) {
    std::fputs(UsageText, stdout);
    return 0;
  }
  if (platform::RefuseFaultyDriveMap("isam_stress")) return platform::DriveMapFaultExitCode;
  std::vector<std::string> args(argv + 1, argv + argc);
  selfPath = fs::absolute(argv[0]).string();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (args.size() < 2) return Usage();
  const fs::path folder = fs::absolute(args[1]);
  const std::string& mode = args[0];
  auto num = [&args](size_t i) { return static_cast<int>(std::strtol(args.at(i).c_str(), nullptr, 10)); };
  if (mode == "node" && args.size() == 6) {
    return RunNode(folder, static_cast<uint16_t>(num(2)), num(3), static_cast<uint32_t>(num(4)),
                   std::strtoll(args[5].c_str(), nullptr, 10));
  }
  if (mode == "writer" && args.size() == 8) {
    return RunWriter(folder, num(2), num(3), static_cast<uint32_t>(num(4)), num(5),
                     std::strtoll(args[6].c_str(), nullptr, 10), num(7) != 0);
  }
  struct Figures {
    int nodes, ops, kills, writerOps;
    uint32_t seed;
  };
  Figures f{};
  if (mode == "short" && args.size() == 2) {
    f = {8, 150, 12, 30, 1};
  } else if (mode == "long" && args.size() == 2) {
    f = {8, 1500, 400, 60, 7};
  } else if (mode == "concurrency" && args.size() == 5) {
    f = {num(2), num(3), 0, 0, static_cast<uint32_t>(num(4))};
  } else if (mode == "crash" && args.size() == 5) {
    f = {0, 0, num(2), num(3), static_cast<uint32_t>(num(4))};
  } else {
    return Usage();
  }
  if (f.nodes > 0) {
    if (!FreshFolder(folder / "nodes")) return Fail("folder outside the drive map: " + folder.string());
    if (int rc = Concurrency(folder / "nodes", f.nodes, f.ops, f.seed); rc != 0) return rc;
  }
  if (f.kills > 0) {
    if (!FreshFolder(folder / "crash")) return Fail("folder outside the drive map: " + folder.string());
    if (int rc = Crash(folder / "crash", f.kills, f.writerOps, f.seed); rc != 0) return rc;
  }
  std::printf("PASS\n");
  return 0;
}
