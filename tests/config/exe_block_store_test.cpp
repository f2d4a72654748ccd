// Replacing a marked block inside a file by writing a copy and renaming it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <array>

#include "config/config_store.h"
#include "platform/exe_config.h"
#include "test_folder.h"

namespace {

using namespace config_test;
using platform::BlockStoreOutcome;

// Copies config::ConfigMarker() into a vector so that it can be passed to Cat and to
// StoreBlockAtLastMarker.
std::vector<uint8_t> Marker() {
  auto m = config::ConfigMarker();
  return {m.begin(), m.end()};
}

// Steps by 31 modulo 256: Filler(3, 7) gives 7, 38, 69. Because 31 is odd, any 256 bytes in a row
// are all different, and a different start gives a different run.
std::vector<uint8_t> Filler(size_t n, uint8_t start) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(start + i * 31);
  return v;
}

// Joins the parts end to end in the order given.
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Records a failed stat through EXPECT and returns the zeroed struct, so the test goes on to its
// own checks.
struct stat StatOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0);
  return st;
}

// The access time is 1000 seconds before the modification time, and the modification time has
// nonzero nanoseconds. This lets the later tv_nsec checks see whether the sub-second part survives
// the rewrite. ASSERT here returns only from SetStamp.
void SetStamp(const fs::path& p, time_t seconds) {
  const struct timespec t[2] = {{seconds - 1000, 0}, {seconds, 123456789}};
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), t, 0), 0);
}

TEST(ExeBlockStore, MarkerIsTheRecordsLeadingBytes) {
  auto m = config::ConfigMarker();
  EXPECT_EQ(std::string(m.begin(), m.end()), std::string("\x0BVeltrane Id"));
}

TEST(ExeBlockStore, ReplacesTheLastMarkedBlockKeepingModeAndStamps) {
  fs::path dir = MakeTestFolder();
  fs::path file = dir / "prog";
  std::vector<uint8_t> block = Cat({Marker(), Filler(40, 7)});
  // The same size as block, so replacing one with the other leaves the file size unchanged.
  std::vector<uint8_t> oldBlock = Cat({Marker(), std::vector<uint8_t>(40, 0)});
  // Two markers: the later one, nearest the end, receives the block.
  std::vector<uint8_t> before = Cat({Filler(5000, 1), oldBlock, Filler(300, 2), oldBlock, Filler(100, 3)});
  WriteBytes(file, before);
  // An unusual mode, so a rewritten file that fell back to a default mode would fail the st_mode
  // check.
  ASSERT_EQ(::chmod(file.c_str(), 0751), 0);
  SetStamp(file, 700000000);
  struct stat was = StatOf(file);

  platform::BlockStoreResult r = platform::StoreBlockAtLastMarker(file, Marker(), block);
  ASSERT_EQ(r.Outcome, BlockStoreOutcome::Stored);
  struct stat now = StatOf(file);  // before reading it moves the access time

  std::vector<uint8_t> want = before;
  // The offset of the second oldBlock is 5000 filler bytes, then the first oldBlock (marker plus
  // 40), then 300 more. With an m-byte marker this is 5340 + m.
  size_t second = 5000 + oldBlock.size() + 300;
  std::copy(block.begin(), block.end(), want.begin() + static_cast<std::ptrdiff_t>(second));
  EXPECT_EQ(ReadBytes(file), want);
  // A copy renamed over the file must carry the original mode and time stamps, or these checks
  // fail.
  EXPECT_EQ(now.st_mode, was.st_mode);
  EXPECT_EQ(now.st_mtim.tv_sec, was.st_mtim.tv_sec);
  EXPECT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
  EXPECT_EQ(now.st_atim.tv_sec, was.st_atim.tv_sec);
  // The only entry left is the file itself, so the temporary copy was renamed and not left beside
  // it.
  EXPECT_EQ(fs::directory_iterator(dir)->path(), file);  // no copy left behind
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  // Storing again writes the same place; the size never changes.
  ASSERT_EQ(platform::StoreBlockAtLastMarker(file, Marker(), block).Outcome, BlockStoreOutcome::Stored);
  EXPECT_EQ(ReadBytes(file), want);
}

TEST(ExeBlockStore, RefusesWhatItCannotLocateOrWrite) {
  fs::path dir = MakeTestFolder();
  std::vector<uint8_t> block = Cat({Marker(), Filler(20, 9)});

  fs::path plain = dir / "plain";
  // An odd step means Filler bytes never repeat within 256, so this run holds no marker.
  std::vector<uint8_t> noMarker = Filler(10000, 4);
  WriteBytes(plain, noMarker);
  EXPECT_EQ(platform::StoreBlockAtLastMarker(plain, Marker(), block).Outcome, BlockStoreOutcome::NotLocated);
  EXPECT_EQ(ReadBytes(plain), noMarker);

  // A missing file and a directory give the same NotLocated outcome as a file without a marker.
  EXPECT_EQ(platform::StoreBlockAtLastMarker(dir / "missing", Marker(), block).Outcome,
            BlockStoreOutcome::NotLocated);
  EXPECT_EQ(platform::StoreBlockAtLastMarker(dir, Marker(), block).Outcome, BlockStoreOutcome::NotLocated);

  // A read-only file stays as it is, also for the superuser.
  fs::path readOnly = dir / "readonly";
  std::vector<uint8_t> marked = Cat({Filler(100, 5), Marker(), Filler(100, 6)});
  WriteBytes(readOnly, marked);
  // The file holds a marker but has no write bits. It must still come back NotLocated, unchanged.
  ASSERT_EQ(::chmod(readOnly.c_str(), 0555), 0);
  EXPECT_EQ(platform::StoreBlockAtLastMarker(readOnly, Marker(), block).Outcome, BlockStoreOutcome::NotLocated);
  EXPECT_EQ(ReadBytes(readOnly), marked);
  // Two entries, plain and readonly. The missing path was never created, and no copy remains.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

}  // namespace
