// Deferred termination signals as the program uses them: the signal is only
// noted, the run ends through the exit chain at the next polling point, and
// without one within the grace the chain runs from the handler as before.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/exit_path.h"

namespace {

void Say(const char* text) { std::fputs(text, stderr); }

TEST(EntryTerminationDeathTest, SignalWaitsForThePollingPoint) {
  EXPECT_EXIT(
      {
        platform::DeferTerminationSignals(30);
        platform::AddExitRoutine([] {
          if (platform::ExitInfo().reason == platform::ExitReason::Signal) Say("chain ran after the signal\n");
        });
        ::raise(SIGTERM);
        if (!platform::TerminationRequested()) ::_exit(3);
        Say("work went on\n");
        platform::CheckTermination();
        ::_exit(4);
      },
      ::testing::ExitedWithCode(255), "work went on\nchain ran after the signal");
}

TEST(EntryTerminationDeathTest, NoPollingPointWithinTheGraceEndsFromTheHandler) {
  EXPECT_EXIT(
      {
        platform::DeferTerminationSignals(1);
        platform::AddExitRoutine([] { Say("chain ran\n"); });
        ::raise(SIGTERM);
        for (int i = 0; i < 600; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::_exit(4);
      },
      ::testing::ExitedWithCode(255), "chain ran");
}

TEST(EntryTerminationDeathTest, NormalEndWithASignalWaitingRunsTheChainOnce) {
  EXPECT_EXIT(
      {
        platform::DeferTerminationSignals(1);
        platform::AddExitRoutine([] { Say("chain ran\n"); });
        ::raise(SIGTERM);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^chain ran\n$");
}

}  // namespace
