// Writes the seed inputs of the fileblock fuzz target into a folder: small
// sound fileblocks made by the engine itself (empty, a tree of two levels,
// records across slot chains, a shared one with its node area) and one
// caught in the middle of a save-mode change, with its journal.
//
//   make_fileblock_seeds fuzz/corpus/fileblock
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fileblock_input.h"
#include "isam/fileblock_create.h"
#include "isam/isam.h"
#include "platform/dos_fs.h"

namespace {

namespace fs = std::filesystem;

fs::path work;

std::vector<uint8_t> Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string Key(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "NAME%04d", n);
  return text;
}

// A script for the target: search, read, add slots, insert, write a long
// record, write, free, remove, lock and unlock (see the operation numbers
// there; 0xEF as a reference is the slot added last).
std::vector<uint8_t> Script() {
  std::vector<uint8_t> s;
  auto text = [&](const std::string& t) {
    s.push_back(static_cast<uint8_t>(t.size()));
    s.insert(s.end(), t.begin(), t.end());
  };
  s.insert(s.end(), {9, 0});                  // write lock
  s.insert(s.end(), {0, 1}); text(Key(7));    // search
  s.insert(s.end(), {1, 0, 3});               // read slot 3
  s.insert(s.end(), {2, 0, 2});               // read record 2
  s.insert(s.end(), {4, 0, 4, 0x41});         // add a slot
  s.insert(s.end(), {6, 1, 0xEF}); text("NEWKEY");  // insert a key for it
  s.insert(s.end(), {8, 0, 0xEF, 60, 0x20});  // give it a long record
  s.insert(s.end(), {4, 0, 2, 0x42});         // add another slot
  s.insert(s.end(), {3, 0, 0xEF, 3, 0x43});   // write it
  s.insert(s.end(), {5, 0, 0xEF});            // and free it again
  s.insert(s.end(), {7, 2, 5}); text("B");    // remove
  s.insert(s.end(), {11, 0, 1, 1});           // lock record 1
  s.insert(s.end(), {10, 0});                 // unlock
  return s;
}

void Emit(const fs::path& out, const std::string& seed, uint8_t flags) {
  const auto input = fuzz::JoinFileBlockInput(flags, Read(work / "F.DAT"), Read(work / "F.IX"),
                                              Read(work / "F.DIA"), Script());
  std::ofstream(out / seed, std::ios::binary)
      .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
}

bool Fill(isam::FileBlock* fb, int records, size_t recordBytes) {
  std::vector<uint8_t> slot(64, 0);
  for (int n = 0; n < records; ++n) {
    int32_t ref = 0;
    if (isam::AddSlot(fb, slot, ref) != isam::IsamOk) return false;
    std::vector<uint8_t> record(recordBytes, static_cast<uint8_t>('a' + n % 26));
    if (recordBytes > 0 && isam::WriteVarRecord(fb, ref, record) != isam::IsamOk) return false;
    if (isam::InsertKey(fb, 1, ref, Key(n)) != isam::IsamOk) return false;
    if (isam::InsertKey(fb, 2, ref, std::string(1, static_cast<char>('A' + n % 3))) != isam::IsamOk) return false;
  }
  return true;
}

bool Make(const fs::path& out, const std::string& seed, int records, size_t recordBytes, bool shared,
          bool save, uint8_t flags) {
  fs::remove_all(work);
  fs::create_directories(work);
  const std::string name = "C:\\F";
  if (isam::CreateFileBlock(name, 64, {{12, false}, {4, true}}) != isam::IsamOk) return false;
  std::ofstream(work / "F.DIA", std::ios::binary).put('\0');
  isam::SetIsamNodeNumber(1);
  if (isam::StartIsam(shared ? 1 : 0, false, 0, 64) != isam::IsamOk) return false;
  isam::AllocateSectionBuffer();
  isam::FileBlock* fb = isam::OpenFileBlock(name, false, false, save, shared);
  bool ok = fb != nullptr && isam::WriteLockFileBlock(fb) == isam::IsamOk && Fill(fb, records, recordBytes);
  if (ok && save) {
    // A change caught half-way: the files as a crash after the third write
    // leaves them, journal included.
    int writes = 0;
    isam::TheEngine().beforeWrite = [&] {
      if (++writes == 3) Emit(out, seed, flags);
      return true;
    };
    ok = isam::InsertKey(fb, 1, 1, "SPLITTING") == isam::IsamOk;
    isam::TheEngine().beforeWrite = nullptr;
  }
  if (fb != nullptr && isam::CloseFileBlock(fb) != isam::IsamOk) ok = false;
  isam::FreeSectionBuffer();
  (void)isam::StopIsam();
  if (ok && !save) Emit(out, seed, flags);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fileblock_seeds FOLDER\n");
    return 2;
  }
  const fs::path out = fs::absolute(argv[1]);
  fs::create_directories(out);
  work = fs::temp_directory_path() / ("veltrane_seeds_" + std::to_string(::getpid()));
  platform::SetDriveMap("C=" + work.string());
  bool ok = Make(out, "empty", 0, 0, false, false, 0) &&
            Make(out, "two_levels", 70, 0, false, false, 0) &&
            Make(out, "records", 8, 300, false, false, 0) &&
            Make(out, "shared", 10, 100, true, false, fuzz::FlagShared) &&
            Make(out, "journal", 62, 0, false, true, fuzz::FlagSaveMode);
  fs::remove_all(work);
  if (!ok) std::fprintf(stderr, "make_fileblock_seeds: the engine refused a step\n");
  return ok ? 0 : 1;
}
