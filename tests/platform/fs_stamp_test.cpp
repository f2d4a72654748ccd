// DOS packed stamps and file stamps.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "fs_fixture.h"

namespace fs_test {
namespace {

using namespace platform;

constexpr uint32_t kFirstStamp = 0x00210000;  // 1 January 1980 00:00:00

// Gives seconds since the epoch for a local date and time; tm_isdst = -1 lets mktime decide on
// summer time, so these values agree with the stamps' local clock.
int64_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&t));
}

TEST(DosStamp, PackAndUnpack) {
  // 12 Dec 2026 16:20:35: the seconds are stored in two-second units.
  uint32_t stamp = PackStamp(2026, 12, 12, 16, 20, 35);
  // Date word: years since 1980 (46) from bit 9, the month from bit 5, and the day in the low five
  // bits.
  EXPECT_EQ(stamp >> 16, static_cast<uint32_t>((46 << 9) | (12 << 5) | 12));
  // Time word: the hour from bit 11, the minute from bit 5, and 35 / 2 = 17 in the low five bits.
  EXPECT_EQ(stamp & 0xFFFF, static_cast<uint32_t>((16 << 11) | (20 << 5) | 17));
  StampParts p = UnpackStamp(stamp);
  EXPECT_EQ(p.year, 2026);
  EXPECT_EQ(p.month, 12);
  EXPECT_EQ(p.day, 12);
  EXPECT_EQ(p.hour, 16);
  EXPECT_EQ(p.minute, 20);
  // Unpacking doubles the stored 17, so the odd second is lost.
  EXPECT_EQ(p.second, 34);

  // The date word is (0 << 9) | (1 << 5) | 1 = 0x21 and the time word is 0; earlier times clamp to
  // this stamp.
  EXPECT_EQ(PackStamp(1980, 1, 1, 0, 0, 0), kFirstStamp);
  EXPECT_EQ(PackStamp(1979, 12, 31, 23, 59, 59), kFirstStamp);
  // Seven bits of year reach 1980 + 127 = 2107, and later dates are clamped rather than wrapped.
  EXPECT_EQ(UnpackStamp(PackStamp(2107, 12, 31, 23, 59, 58)).year, 2107);
  EXPECT_EQ(UnpackStamp(PackStamp(2200, 1, 1, 0, 0, 0)).year, 2107);  // the last a stamp can hold
}

TEST(DosStamp, UnixTimeBothWays) {
  int64_t odd = LocalTime(2001, 7, 15, 10, 11, 13);
  uint32_t stamp = StampFromUnixTime(odd);
  EXPECT_EQ(stamp, PackStamp(2001, 7, 15, 10, 11, 12));
  // Converting back gives the even second, one before the odd one it started from, and that even
  // time packs to the same stamp.
  EXPECT_EQ(UnixTimeFromStamp(stamp), odd - 1);  // rounded down to even
  EXPECT_EQ(StampFromUnixTime(odd - 1), stamp);

  EXPECT_EQ(StampFromUnixTime(0), kFirstStamp);  // before 1980
  EXPECT_EQ(StampFromUnixTime(-100000), kFirstStamp);
  EXPECT_EQ(StampFromUnixTime(LocalTime(1979, 12, 31, 23, 59, 59)), kFirstStamp);
  EXPECT_EQ(UnixTimeFromStamp(kFirstStamp), LocalTime(1980, 1, 1, 0, 0, 0));
  EXPECT_EQ(UnixTimeFromStamp(0), LocalTime(1980, 1, 1, 0, 0, 0));  // no month or day: the first
}

using FileStampTest = FsTest;

TEST_F(FileStampTest, GetAndSetFileStamps) {
  Write(C("f.txt"), "x");
  const std::string host = C("f.txt");
  // UTIME_OMIT leaves the access time alone; only the modification time, which the stamp follows,
  // is set.
  auto setHostTime = [&](int64_t t) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(t), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
  };
  auto hostTime = [&] {
    struct stat st {};
    EXPECT_EQ(stat(host.c_str(), &st), 0);
    return static_cast<int64_t>(st.st_mtime);
  };

  uint32_t stamp = 0;
  setHostTime(LocalTime(1995, 3, 4, 5, 6, 7));
  ASSERT_EQ(GetFileStamp("C:\\F.TXT", stamp), DosOk);
  // Seven seconds read back as six.
  EXPECT_EQ(stamp, PackStamp(1995, 3, 4, 5, 6, 6));

  setHostTime(LocalTime(1975, 6, 1, 12, 0, 0));
  ASSERT_EQ(GetFileStamp("C:\\F.TXT", stamp), DosOk);
  EXPECT_EQ(stamp, kFirstStamp);

  // The DOS path is matched without regard to case, so lower case names the same file.
  ASSERT_EQ(SetFileStamp("c:\\f.txt", PackStamp(2010, 2, 28, 23, 58, 44)), DosOk);
  EXPECT_EQ(hostTime(), LocalTime(2010, 2, 28, 23, 58, 44));
  ASSERT_EQ(GetFileStamp("C:\\F.TXT", stamp), DosOk);
  EXPECT_EQ(stamp, PackStamp(2010, 2, 28, 23, 58, 44));

  // Through a handle, also on a read-only file: the stamp is the owner's to set.
  ASSERT_EQ(chmod(host.c_str(), 0444), 0);
  {
    DosFile file;
    ASSERT_EQ(file.Open("C:\\F.TXT", OpenMode::Read), DosOk);
    ASSERT_EQ(file.SetStamp(PackStamp(2003, 9, 1, 8, 30, 2)), DosOk);
    ASSERT_EQ(file.Stamp(stamp), DosOk);
    EXPECT_EQ(stamp, PackStamp(2003, 9, 1, 8, 30, 2));
  }
  EXPECT_EQ(hostTime(), LocalTime(2003, 9, 1, 8, 30, 2));
  // A DosFile that was never opened refuses both calls.
  DosFile closed;
  EXPECT_EQ(closed.Stamp(stamp), DosInvalidHandle);
  EXPECT_EQ(closed.SetStamp(stamp), DosInvalidHandle);

  EXPECT_EQ(GetFileStamp("C:\\NONE.TXT", stamp), DosFileNotFound);
  EXPECT_EQ(SetFileStamp("C:\\NONE.TXT", stamp), DosFileNotFound);
  // A missing file and a missing folder give different codes.
  EXPECT_EQ(SetFileStamp("C:\\NODIR\\NONE.TXT", stamp), DosPathNotFound);
}

}  // namespace
}  // namespace fs_test
