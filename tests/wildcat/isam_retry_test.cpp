// Waiting out busy nodes: the retry rule around engine calls.
#include "wildcat/isam_retry.h"

#include <gtest/gtest.h>

#include <vector>

#include "isam/isam_status.h"

namespace {

// Each pause the retry rule asks for, in milliseconds and in order; SetUp empties it so a test
// sees only its own pauses.
std::vector<int> pauses;
void RecordPause(int milliseconds) { pauses.push_back(milliseconds); }

class IsamRetryTest : public ::testing::Test {
 protected:
  // Clears the shared retry count and last error, and routes every pause to RecordPause.
  void SetUp() override {
    pauses.clear();
    wildcat::BusyRetries = 0;
    wildcat::ClearLastIsamError();
    wildcat::SetRetryPause(RecordPause);
  }
  void TearDown() override {
    // Unhooks RecordPause and clears the shared state again, so nothing carries into the next
    // test.
    wildcat::SetRetryPause(nullptr);
    wildcat::BusyRetries = 0;
    wildcat::ClearLastIsamError();
  }
};

TEST_F(IsamRetryTest, BusyCallIsRepeatedUntilItWorks) {
  int calls = 0;
  // Three busy results, then success: 4 calls and 3 pauses, each between 500 and 999 ms.
  uint16_t st = wildcat::IsamRetry([&] { return ++calls < 4 ? isam::IsamSharedDosError : isam::IsamOk; });
  EXPECT_EQ(st, isam::IsamOk);
  EXPECT_EQ(calls, 4);
  ASSERT_EQ(pauses.size(), 3u);
  for (int ms : pauses) {
    EXPECT_GE(ms, 500);
    EXPECT_LE(ms, 999);
  }
  // The shared count is back to 0 once the call succeeds.
  EXPECT_EQ(wildcat::BusyRetries, 0);
}

TEST_F(IsamRetryTest, GivesUpAfterTheFiftiethRetry) {
  int calls = 0;
  uint16_t st = wildcat::IsamRetry([&] {
    ++calls;
    return isam::IsamDriveNotReady;
  });
  EXPECT_EQ(st, isam::IsamDriveNotReady);
  // One first call plus 50 retries makes 51 calls and 50 pauses, and the failing status is
  // returned unchanged.
  EXPECT_EQ(calls, 51);
  EXPECT_EQ(pauses.size(), 50u);
  // The next call starts counting afresh.
  EXPECT_EQ(wildcat::BusyRetries, 0);
  calls = 0;
  // Reaching 3 calls shows that the count of 50 from the previous call was not carried over.
  wildcat::IsamRetry([&] { return ++calls < 3 ? isam::IsamDriveNotReady : isam::IsamOk; });
  EXPECT_EQ(calls, 3);
}

TEST_F(IsamRetryTest, OtherResultsAreNotRetried) {
  // Success, not-found, an undone insert and damage each come back after one call, with no pause.
  for (uint16_t st : {isam::IsamOk, isam::IsamKeyNotFound, isam::IsamInsertKeyUndone, isam::IsamStructureDamaged}) {
    int calls = 0;
    EXPECT_EQ(wildcat::IsamRetry([&] {
                ++calls;
                return st;
              }),
              st);
    EXPECT_EQ(calls, 1) << st;
  }
  EXPECT_TRUE(pauses.empty());
}

TEST_F(IsamRetryTest, LastErrorKeepsFailuresButNotNotFound) {
  // Ok and KeyNotFound leave the stored damage error in place, while RemoveKeyNotFound replaces it
  // as a failure.
  wildcat::NoteIsamStatus(isam::IsamStructureDamaged);
  wildcat::NoteIsamStatus(isam::IsamOk);
  wildcat::NoteIsamStatus(isam::IsamKeyNotFound);
  EXPECT_EQ(wildcat::LastIsamError, isam::IsamStructureDamaged);
  wildcat::NoteIsamStatus(isam::IsamRemoveKeyNotFound);
  EXPECT_EQ(wildcat::LastIsamError, isam::IsamRemoveKeyNotFound);
}

}  // namespace
