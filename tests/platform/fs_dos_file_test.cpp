/*
 * Exercises DosFile, a handle that opens files by DOS path inside the drive map the fixture sets
 * up, with each call answering in DOS error codes. The tests cover reads and writes that move the
 * handle's position, and positioned reads and writes that leave it alone. They also cover append
 * handles sharing one file, the error each bad path or call gets, the native descriptor's flags,
 * moving a handle between objects, and byte-range locks between handles of the same process. Each
 * test opens its own DosFile objects on a fresh folder tree, so nothing carries over between
 * tests.
 */
#include <fcntl.h>

#include "fs_fixture.h"

namespace fs_test {
namespace {

using namespace platform;

using DosFileTest = FsTest;

TEST_F(DosFileTest, CreateWriteReadSeekTruncate) {
  DosFile f;
  ASSERT_EQ(f.Create("C:\\DATA.BIN"), DosOk);
  ASSERT_EQ(f.Write("hello world", 11), DosOk);
  ASSERT_EQ(f.WriteAt(20, "tail", 4), DosOk);  // leaves a hole of zeros
  int64_t size = 0;
  ASSERT_EQ(f.Size(size), DosOk);
  // 24 is the end of the positioned write: offset 20 plus 4 bytes, beyond the 11 bytes written
  // before it.
  EXPECT_EQ(size, 24);
  int64_t pos = 0;
  ASSERT_EQ(f.Position(pos), DosOk);
  EXPECT_EQ(pos, 11);  // WriteAt left the position alone

  ASSERT_EQ(f.Seek(6), DosOk);
  char buf[32] = {};
  size_t got = 0;
  ASSERT_EQ(f.Read(buf, 5, got), DosOk);
  EXPECT_EQ(std::string(buf, got), "world");
  ASSERT_EQ(f.ReadAt(20, buf, 4), DosOk);
  EXPECT_EQ(std::string(buf, 4), "tail");
  ASSERT_EQ(f.Seek(22), DosOk);
  // From position 22 only bytes 22 and 23 of 24 remain, so a 10-byte Read still returns DosOk with
  // got = 2; a short Read is not an error.
  ASSERT_EQ(f.Read(buf, 10, got), DosOk);
  EXPECT_EQ(got, 2u);
  ASSERT_EQ(f.Read(buf, 10, got), DosOk);
  EXPECT_EQ(got, 0u);  // end of file

  ASSERT_EQ(f.Truncate(5), DosOk);
  ASSERT_EQ(f.Commit(), DosOk);
  ASSERT_EQ(f.Close(), DosOk);
  EXPECT_FALSE(f.IsOpen());
  // The host file keeps the upper-case name it was created under and holds only the five bytes
  // that Truncate(5) kept.
  EXPECT_EQ(Read(C("DATA.BIN")), "hello");

  // Create truncates an existing file.
  ASSERT_EQ(f.Create("c:/data.bin"), DosOk);
  ASSERT_EQ(f.Size(size), DosOk);
  EXPECT_EQ(size, 0);
}

// Handles opened for appending write at the end of the file whatever the
// others wrote meanwhile, so nodes sharing a log never overwrite each other;
// opening never empties the file.
TEST_F(DosFileTest, AppendHandlesAlwaysWriteAtTheEnd) {
  DosFile a, b;
  ASSERT_EQ(a.OpenAppend("C:\\SHARED.LOG"), DosOk);  // created
  // The second handle spells the name in lower case yet joins the same file, as the final contents
  // show.
  ASSERT_EQ(b.OpenAppend("c:\\shared.log"), DosOk);
  ASSERT_EQ(a.Write("one\r\n", 5), DosOk);
  ASSERT_EQ(b.Write("two\r\n", 5), DosOk);
  // The first handle writes again after the second one, and its bytes land after the second
  // handle's line, not at its own earlier end of 5.
  ASSERT_EQ(a.Write("three\r\n", 7), DosOk);
  a.Close();
  b.Close();
  ASSERT_EQ(a.OpenAppend("C:\\SHARED.LOG"), DosOk);
  ASSERT_EQ(a.Write("four\r\n", 6), DosOk);
  a.Close();
  DosFile r;
  ASSERT_EQ(r.Open("C:\\SHARED.LOG", OpenMode::Read), DosOk);
  char buf[64] = {};
  size_t got = 0;
  ASSERT_EQ(r.Read(buf, sizeof buf, got), DosOk);
  EXPECT_EQ(std::string(buf, got), "one\r\ntwo\r\nthree\r\nfour\r\n");

  ASSERT_EQ(MakeDirectory("C:\\ADIR"), DosOk);
  EXPECT_NE(a.OpenAppend("C:\\ADIR"), DosOk);
  EXPECT_NE(a.OpenAppend("C:\\MISSING\\X.LOG"), DosOk);
  // Append opening fails on a folder and on a path through a missing folder, and the missing
  // folder is not made along the way.
  EXPECT_FALSE(DirectoryExists("C:\\MISSING"));
}

TEST_F(DosFileTest, Errors) {
  Write(C("short.dat"), "abc");
  stdfs::create_directories(C("folder"));
  DosFile f;
  EXPECT_EQ(f.Open("C:\\MISSING.DAT", OpenMode::Read), DosFileNotFound);
  EXPECT_EQ(f.Open("C:\\NOFOLDER\\X.DAT", OpenMode::Read), DosPathNotFound);
  EXPECT_EQ(f.Create("C:\\NOFOLDER\\X.DAT"), DosPathNotFound);
  // A missing folder gives DosPathNotFound rather than DosFileNotFound, and so does a path that
  // runs through a regular file as if it were a folder.
  EXPECT_EQ(f.Open("C:\\SHORT.DAT\\X.DAT", OpenMode::Read), DosPathNotFound);
  // Q has no entry in the fixture's drive map, which sets only C and D.
  EXPECT_EQ(f.Open("Q:\\X.DAT", OpenMode::Read), DosInvalidDrive);
  // A folder can neither be opened nor created over as a file; both calls report DosAccessDenied.
  EXPECT_EQ(f.Open("C:\\FOLDER", OpenMode::Read), DosAccessDenied);
  EXPECT_EQ(f.Create("C:\\FOLDER"), DosAccessDenied);
  EXPECT_FALSE(f.IsOpen());

  char buf[8];
  size_t got = 0;
  // Calls on a handle that was never opened, Close included, return DosInvalidHandle.
  EXPECT_EQ(f.Read(buf, 1, got), DosInvalidHandle);
  EXPECT_EQ(f.Write(buf, 1), DosInvalidHandle);
  EXPECT_EQ(f.Close(), DosInvalidHandle);

  ASSERT_EQ(f.Open("C:\\SHORT.DAT", OpenMode::Read), DosOk);
  EXPECT_EQ(f.ReadAt(1, buf, 4), DosDiskRead);  // one byte short
  // ReadAt needs all n bytes: offset 3 of a 3-byte file has none left, so it fails with
  // DosDiskRead where Read would return got = 0.
  EXPECT_EQ(f.ReadAt(3, buf, 1), DosDiskRead);
  EXPECT_EQ(f.ReadAt(0, buf, 3), DosOk);
  EXPECT_NE(f.Write("x", 1), DosOk);  // opened for reading only
  // A negative position is refused with DosInvalidFunction.
  EXPECT_EQ(f.Seek(-1), DosInvalidFunction);
}

TEST_F(DosFileTest, DescriptorsAreCloseOnExec) {
  Write(C("a.txt"), "a");
  DosFile f;
  ASSERT_EQ(f.Open("C:\\A.TXT", OpenMode::ReadWrite), DosOk);
  // FD_CLOEXEC set on the descriptor means a program started by exec does not inherit the open
  // file.
  EXPECT_NE(fcntl(f.NativeHandle(), F_GETFD) & FD_CLOEXEC, 0);
}

TEST_F(DosFileTest, MoveHandsTheHandleOver) {
  Write(C("a.txt"), "abc");
  DosFile a;
  ASSERT_EQ(a.Open("C:\\A.TXT", OpenMode::Read), DosOk);
  // After the move, a reports closed and b reads the same file, as byte 2 of "abc" gives 'c'.
  DosFile b(std::move(a));
  EXPECT_FALSE(a.IsOpen());  // NOLINT: checking the moved-from state
  char c = 0;
  EXPECT_EQ(b.ReadAt(2, &c, 1), DosOk);
  EXPECT_EQ(c, 'c');
  DosFile d;
  d = std::move(b);
  EXPECT_TRUE(d.IsOpen());
  EXPECT_FALSE(b.IsOpen());  // NOLINT
}

TEST_F(DosFileTest, RegionLocksExcludeOtherHandlesOfOneProcess) {
  Write(C("locks.dat"), std::string(100, 'x'));
  DosFile a;
  DosFile b;
  ASSERT_EQ(a.Open("C:\\LOCKS.DAT", OpenMode::ReadWrite), DosOk);
  ASSERT_EQ(b.Open("C:\\LOCKS.DAT", OpenMode::ReadWrite), DosOk);

  ASSERT_EQ(a.Lock(10, 10), DosOk);
  EXPECT_EQ(b.Lock(15, 10), DosLockViolation);  // overlaps
  // a holds bytes 10 to 19; a lock from 0 of length 11 covers bytes 0 to 10, so it takes byte 10
  // too.
  EXPECT_EQ(b.Lock(0, 11), DosLockViolation);
  EXPECT_EQ(b.Lock(20, 5), DosOk);              // adjacent, no overlap
  EXPECT_EQ(b.Lock(1000, 4), DosOk);             // beyond the end is lockable
  // b now holds bytes 1000 to 1003, so a's byte 1002 falls inside them; conflicts are checked both
  // ways between the handles.
  EXPECT_EQ(a.Lock(1002, 1), DosLockViolation);

  ASSERT_EQ(a.Unlock(10, 10), DosOk);
  // Once a unlocks, b takes bytes 10 to 19, and a is then refused inside that range.
  EXPECT_EQ(b.Lock(10, 10), DosOk);
  EXPECT_EQ(a.Lock(12, 1), DosLockViolation);

  ASSERT_EQ(b.Close(), DosOk);  // closing releases every lock of the handle
  // b held 10 to 19, 20 to 24 and 1000 to 1003; all of them are free to a once b is closed.
  EXPECT_EQ(a.Lock(10, 20), DosOk);
  EXPECT_EQ(a.Lock(1000, 4), DosOk);

  // A zero-length lock is refused, and a closed handle cannot lock at all.
  EXPECT_EQ(a.Lock(0, 0), DosInvalidFunction);
  EXPECT_EQ(b.Lock(0, 1), DosInvalidHandle);
}

TEST_F(DosFileTest, ReadOnlyHandlesTakeReadLocks) {
  Write(C("locks.dat"), "x");
  DosFile writer;
  DosFile reader1;
  DosFile reader2;
  ASSERT_EQ(writer.Open("C:\\LOCKS.DAT", OpenMode::ReadWrite), DosOk);
  ASSERT_EQ(reader1.Open("C:\\LOCKS.DAT", OpenMode::Read), DosOk);
  ASSERT_EQ(reader2.Open("C:\\LOCKS.DAT", OpenMode::Read), DosOk);
  ASSERT_EQ(reader1.Lock(0, 4), DosOk);
  // Two read-only handles can lock the same range, so their locks are shared.
  EXPECT_EQ(reader2.Lock(0, 4), DosOk);
  // The read-write handle is refused a lock inside the range the readers hold.
  EXPECT_EQ(writer.Lock(2, 1), DosLockViolation);
}

}  // namespace
}  // namespace fs_test
