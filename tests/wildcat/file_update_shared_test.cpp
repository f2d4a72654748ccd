// The file database of a networked board: several nodes, each its own
// process, update it at once and wait for each other's locks.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "file_database_fixture.h"
#include "state/node_state.h"
#include "state/run_state.h"

namespace {

using wildcat_test::FileDatabaseTest;

// Runs fn in a child process: a node of its own. Its result is the exit code.
pid_t Spawn(const std::function<int()>& fn) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(fn());
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    for (int fd : fds) {
      if (fd >= 0) ::close(fd);
    }
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void Send(char c) const { EXPECT_EQ(::write(fds[1], &c, 1), 1); }
  char Receive() const {
    char c = 0;
    return ::read(fds[0], &c, 1) == 1 ? c : '\0';
  }
};

// Pauses of the retry rule: counted, and the first one can let the other
// node go on.
int pauseCount = 0;
const Pipe* releaseOther = nullptr;   // tells the other node to unlock
const Pipe* otherReleased = nullptr;  // the other node unlocked
void CountPause(int) {
  if (++pauseCount == 1 && releaseOther != nullptr) {
    releaseOther->Send('R');
    otherReleased->Receive();
  }
}
// The engine's waits between lock tries, counted and not slept.
int lockWaits = 0;
void CountLockWait(int) { ++lockWaits; }
// Real but short pauses for nodes racing each other.
void ShortPause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds / 50)); }

class SharedUpdateTest : public FileDatabaseTest {
 protected:
  void SetUp() override {
    FileDatabaseTest::SetUp();
    spec_.makeWild.NetworkType = 2;
    MakeTheBoard();
    pauseCount = 0;
    releaseOther = nullptr;
    otherReleased = nullptr;
    if (!SharedOpenWorks()) GTEST_SKIP() << "the engine refuses shared opens (dialog file support missing)";
  }
  void TearDown() override {
    releaseOther = nullptr;
    otherReleased = nullptr;
    FileDatabaseTest::TearDown();
  }

  static bool SharedOpenWorks() {
    isam::SetIsamNodeNumber(9);
    if (isam::StartIsam(2, true, 0) != isam::IsamOk) return false;
    isam::FileBlock* fb = isam::OpenFileBlock(wildcat_test::DatabaseName, false, false, false, true);
    bool works = fb != nullptr;
    if (works) (void)isam::CloseFileBlock(fb);
    (void)isam::StopIsam();
    return works;
  }

  // Another node holding the database's write lock until told to let go.
  static int HoldWriteLock(const Pipe& toHolder, const Pipe& fromHolder) {
    isam::SetIsamNodeNumber(2);
    if (isam::StartIsam(2, true, 0) != isam::IsamOk) return 1;
    isam::FileBlock* fb = isam::OpenFileBlock(wildcat_test::DatabaseName, false, false, false, true);
    if (fb == nullptr) return 2;
    if (isam::WriteLockFileBlock(fb) != isam::IsamOk) return 3;
    fromHolder.Send('L');
    toHolder.Receive();
    int rc = isam::UnlockFileBlock(fb) == isam::IsamOk ? 0 : 4;
    if (isam::CloseFileBlock(fb) != isam::IsamOk) rc = 5;
    (void)isam::StopIsam();
    fromHolder.Send('U');
    return rc;
  }

  bool UpdateGame() {
    return wildcat::UpdateWildcatFile("NEWGAME.ZIP", "NEWGAME.ARJ", true, 300123, 0, "", false, Uploads("NEWGAME.ARJ"))
        .rewritten;
  }
};

TEST_F(SharedUpdateTest, TwoNodesUpdateDifferentRecordsAtOnce) {
  struct Node {
    uint16_t number;
    std::vector<std::string> files;  // each becomes NAME.NEW
    std::string folder;
  };
  const Node nodes[] = {{2, {"PKZ204G.EXE", "ARJ241.EXE", "LHA213.EXE"}, "T:\\WC\\FILES\\UTILS\\"},
                        {3, {"DEMO.ARJ", "PICTURE.GIF", "README.TXT", "OLDFILE.LZH"}, "T:\\WC\\FILES\\UPLOADS\\"}};
  auto base = [](const std::string& name) { return name.substr(0, name.find('.')); };
  auto renamed = [&](const std::string& name) { return base(name) + ".NEW"; };
  const std::vector<int64_t> countsBefore = ExpectSound();
  Pipe start;
  std::vector<pid_t> children;
  for (const Node& node : nodes) {
    children.push_back(Spawn([&] {
      state::SetNodeOverride(node.number);
      wildcat::SetRetryPause(ShortPause);
      start.Receive();
      int failures = 0;
      int day = 0;
      for (const std::string& name : node.files) {
        // Keywords go into one index shared by both nodes' records.
        state::SetRunState(state::DescriptionRead);
        const uint32_t stamp = platform::PackStamp(1994, node.number, ++day, 12, 0, 0);
        if (!wildcat::UpdateWildcatFile(name, renamed(name), true, 4242, stamp, base(name) + " upload", false,
                                        node.folder + renamed(name))
                 .rewritten) {
          ++failures;
        }
      }
      return failures;
    }));
  }
  for (size_t i = 0; i < children.size(); ++i) start.Send('G');
  for (pid_t child : children) EXPECT_EQ(WaitFor(child), 0);

  for (const Node& node : nodes) {
    for (const std::string& name : node.files) {
      std::optional<wildcat_test::StoredFile> stored = ReadStored(renamed(name));
      ASSERT_TRUE(stored.has_value()) << name;
      EXPECT_FALSE(ReadStored(name).has_value()) << name;
      EXPECT_EQ(stored->Record().FileSize, 4242);
      const wildcat::WildcatFileRecord r = stored->Record();
      EXPECT_EQ(r.Keywords[0].Text(), base(name));
      EXPECT_EQ(r.Keywords[1].Text(), "UPLOAD");
      // Both nodes' records share UPLOAD: only their own keyword leads to them.
      ExpectKeysOf(r, stored->ref, false);
      EXPECT_EQ(FindKey(wildcat::KeywordKeyNumber, wildcat::KeywordKey(base(name))), stored->ref);
    }
  }
  const std::vector<int64_t> counts = ExpectSound();
  for (int key = 1; key <= 5; ++key) EXPECT_EQ(counts[key], countsBefore[key]) << key;
  // Two keywords for each of the seven records, but DEMO was there already.
  EXPECT_EQ(counts[wildcat::KeywordKeyNumber], countsBefore[wildcat::KeywordKeyNumber] + 2 * 7 - 1);
}

TEST_F(SharedUpdateTest, WaitsOutAnotherNodesWriteLock) {
  Pipe toHolder, fromHolder;
  pid_t holder = Spawn([&] { return HoldWriteLock(toHolder, fromHolder); });
  ASSERT_EQ(fromHolder.Receive(), 'L');
  releaseOther = &toHolder;
  otherReleased = &fromHolder;
  wildcat::SetRetryPause(CountPause);

  EXPECT_TRUE(UpdateGame());
  EXPECT_GE(pauseCount, 1);
  EXPECT_EQ(wildcat::LastIsamError, 0);
  EXPECT_EQ(WaitFor(holder), 0);
  EXPECT_EQ(ReadStored("NEWGAME.ARJ")->Record().FileSize, 300123);
  ExpectSound();
}

TEST_F(SharedUpdateTest, GivesUpAfterTheFiftiethRetry) {
  Pipe toHolder, fromHolder;
  pid_t holder = Spawn([&] { return HoldWriteLock(toHolder, fromHolder); });
  ASSERT_EQ(fromHolder.Receive(), 'L');
  const std::vector<uint8_t> files = DatabaseFiles();
  wildcat::SetRetryPause(CountPause);
  lockWaits = 0;
  isam::SetLockRetryWait(CountLockWait);

  EXPECT_FALSE(UpdateGame());
  EXPECT_EQ(pauseCount, wildcat::MaxBusyRetries);
  EXPECT_GT(lockWaits, wildcat::MaxBusyRetries);
  EXPECT_EQ(isam::IsamErrorClass(wildcat::LastIsamError), isam::ClassBusy) << wildcat::LastIsamError;
  EXPECT_EQ(wildcat::BusyRetries, 0);
  EXPECT_FALSE(isam::TheEngine().started);

  toHolder.Send('R');
  EXPECT_EQ(fromHolder.Receive(), 'U');
  EXPECT_EQ(WaitFor(holder), 0);
  EXPECT_EQ(DatabaseFiles(), files);
}

}  // namespace
