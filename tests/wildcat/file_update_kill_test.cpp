// The update of an upload's record on a save-mode board, killed at every
// write it makes, on a single-user and on a networked board: after the next
// open the record is wholly old or wholly new, every key matches it, and
// the next update works.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ostream>

#include "file_database_fixture.h"
#include "platform/bytes.h"
#include "state/run_state.h"
#include "wildcat/makewild_record.h"

namespace {

using wildcat_test::FileDatabaseTest;
using wildcat_test::StoredFile;

constexpr int Finished = 0;

class UpdateKillTest : public FileDatabaseTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FileDatabaseTest::SetUp();
    spec_.makeWild.SaveModeCode = wildcat::SaveModeOn;
    if (GetParam()) spec_.makeWild.NetworkType = 2;
  }

  bool Update(std::string_view oldName, std::string_view newName, bool write = true) {
    state::SetRunState(state::DescriptionRead);
    return wildcat::UpdateWildcatFile(oldName, newName, write, 300123, Stamp, "Great quest, with graphics", false,
                                      Uploads(std::string(newName)))
        .rewritten;
  }

  // The pipeline's update in a process of its own, killed at its write
  // killAt (0: never).
  int RunKilled(int64_t killAt) {
    pid_t pid = ::fork();
    if (pid == 0) {
      int64_t writes = 0;
      isam::TheEngine().beforeWrite = [&writes, killAt] {
        if (++writes == killAt) std::raise(SIGKILL);
        return true;
      };
      ::_exit(Update("NEWGAME.ZIP", "NEWGAME.ARJ") ? Finished : 1);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // The record found under its name, with every key of its own and none of
  // the other version's.
  void ExpectOnly(const StoredFile& expected, const wildcat::WildcatFileRecord& other, const std::string& at) {
    const wildcat::WildcatFileRecord r = expected.Record();
    const std::optional<StoredFile> found = ReadStored(r.FileName.Text());
    ASSERT_TRUE(found.has_value()) << at;
    EXPECT_EQ(found->ref, expected.ref) << at;
    EXPECT_EQ(found->bytes, expected.bytes) << at;
    ExpectKeysOf(r, expected.ref);
    for (int key = 1; key <= 5; ++key) {
      const std::string mine = wildcat::BuildFileKey(r, key);
      const std::string theirs = wildcat::BuildFileKey(other, key);
      if (theirs != mine && !theirs.empty()) {
        EXPECT_EQ(FindKey(key, theirs), -1) << "key " << key << at;
      }
    }
  }

  const uint32_t Stamp = platform::PackStamp(1993, 3, 4, 10, 20, 30);
};

TEST_P(UpdateKillTest, RecordAndKeysWhollyOldOrWhollyNewAtEveryWrite) {
  // What the update makes when nothing stops it.
  MakeTheBoard();
  const StoredFile before = *ReadStored("NEWGAME.ZIP");
  ASSERT_TRUE(Update("NEWGAME.ZIP", "NEWGAME.ARJ")) << wildcat::LastIsamError;
  const StoredFile after = *ReadStored("NEWGAME.ARJ");
  const std::vector<int64_t> keysAfter = ExpectSound();
  const std::string newKeyword = wildcat::KeywordKey("QUEST");
  ASSERT_EQ(FindKey(wildcat::KeywordKeyNumber, newKeyword), after.ref);

  int outcomes[2] = {0, 0};
  for (int64_t killAt = 1;; ++killAt) {
    MakeTheBoard();
    const int rc = RunKilled(killAt);
    if (rc == Finished) break;
    ASSERT_EQ(rc, 128 + SIGKILL) << "the update failed at write " << killAt;
    const std::string at = " after a kill at write " + std::to_string(killAt);
    // The next node's open replays what the killed one left.
    const wildcat::FileUpdateResult lookUp =
        wildcat::UpdateWildcatFile("NEWGAME.ZIP", "NEWGAME.ZIP", false, 0, 0, "", false, Uploads("NEWGAME.ZIP"));
    EXPECT_EQ(lookUp.isamError, 0) << at;
    const bool isNew = !ReadStored("NEWGAME.ZIP").has_value();
    ++outcomes[isNew ? 1 : 0];
    if (isNew) {
      ExpectOnly(after, before.Record(), at);
      EXPECT_EQ(FindKey(wildcat::KeywordKeyNumber, newKeyword), after.ref) << at;
      EXPECT_EQ(ExpectSound(), keysAfter) << at;
    } else {
      ExpectOnly(before, after.Record(), at);
      EXPECT_EQ(FindKey(wildcat::KeywordKeyNumber, newKeyword), -1) << at;
      ExpectSound();
    }
    // Every later update of the record works.
    EXPECT_TRUE(Update(isNew ? "NEWGAME.ARJ" : "NEWGAME.ZIP", "NEWGAME.LZH")) << wildcat::LastIsamError << at;
    EXPECT_TRUE(ReadStored("NEWGAME.LZH").has_value()) << at;
    ExpectSound();
    if (HasFailure()) return;
    ASSERT_LT(killAt, 1000);
  }
  EXPECT_GT(outcomes[0], 0);
  EXPECT_GT(outcomes[1], 0);
}

// A write refused (as by a full disk) at every point of the update: it
// fails and leaves the old record with its old keys, or succeeds whole.
TEST_P(UpdateKillTest, RefusedWriteLeavesTheOldRecordOrTheNew) {
  MakeTheBoard();
  const StoredFile before = *ReadStored("NEWGAME.ZIP");
  ASSERT_TRUE(Update("NEWGAME.ZIP", "NEWGAME.ARJ"));
  const StoredFile after = *ReadStored("NEWGAME.ARJ");
  for (int64_t refuseAt = 1;; ++refuseAt) {
    MakeTheBoard();
    int64_t writes = 0;
    isam::TheEngine().beforeWrite = [&writes, refuseAt] { return ++writes != refuseAt; };
    wildcat::ClearLastIsamError();
    const bool done = Update("NEWGAME.ZIP", "NEWGAME.ARJ");
    isam::TheEngine().beforeWrite = nullptr;
    const std::string at = " with write " + std::to_string(refuseAt) + " refused";
    if (done) {
      ExpectOnly(after, before.Record(), at);
      ExpectSound();
      if (writes < refuseAt) break;  // nothing was refused any more
    } else {
      EXPECT_NE(wildcat::LastIsamError, 0) << at;
      // Undone at once: no journal is left for the next node to replay.
      const std::vector<uint8_t> dialog = HostBytes("WC/Allfiles.DIA");
      EXPECT_TRUE(dialog.size() <= 1 || platform::GetU16(dialog, 1) == 2000) << "journal left" << at;
      ExpectOnly(before, after.Record(), at);
      ExpectSound();
    }
    if (HasFailure()) return;
    ASSERT_LT(refuseAt, 1000);
  }
}

INSTANTIATE_TEST_SUITE_P(SaveModeBoard, UpdateKillTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return std::string(param.param ? "Networked" : "SingleUser");
                         });

}  // namespace
