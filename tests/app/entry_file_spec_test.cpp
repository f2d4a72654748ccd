// The upload path of a list or directory run split into the folder searched
// and the pattern searched for.
#include <gtest/gtest.h>

#include "app/run_drivers.h"
#include "config/utility_startup.h"
#include "state/start_state.h"

namespace {

TEST(FileSpec, SplitsIntoFolderAndPattern) {
  struct Case {
    const char* spec;
    const char* dir;
    const char* pattern;
  } cases[] = {
      {"C:\\BBS\\UP\\*.ZIP", "C:\\BBS\\UP\\", "*.ZIP"},
      {"C:\\*.*", "C:\\", "*.*"},
      {"C:*.ZIP", "C:\\", "*.ZIP"},  // a drive alone stands for its root
      {"*.ZIP", "C:\\START\\", "*.ZIP"},  // no folder: where the run started
      {"C:\\BBS\\UP\\", "C:\\BBS\\UP\\", ""},
  };
  const std::string saved = state::StartDirectory;
  state::SetStartDirectory("C:\\START");
  for (const Case& c : cases) {
    std::string dir, pattern;
    app::SplitFileSpec(c.spec, dir, pattern);
    EXPECT_EQ(dir, c.dir) << c.spec;
    EXPECT_EQ(pattern, c.pattern) << c.spec;
  }
  state::SetStartDirectory("");
  std::string dir, pattern;
  app::SplitFileSpec("*.ZIP", dir, pattern);
  EXPECT_EQ(dir, "\\");
  state::SetStartDirectory(saved);
}

}  // namespace
