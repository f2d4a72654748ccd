// The reliability harness in its short form: eight node processes changing
// one fileblock at once, then a save-mode writer killed again and again.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "isam_fixture.h"

namespace isam_test {
namespace {

class StressHarness : public IsamTest {
  bool StartEngine() const override { return false; }
};

TEST_F(StressHarness, ShortFormPasses) {
  std::filesystem::path log = Host("stress.out");
  std::string command = std::string(VELTRANE_BINARY_DIR) + "/isam_stress short " + Host("run").string() + " >" +
                        log.string() + " 2>&1";
  int status = std::system(command.c_str());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text.str();
  EXPECT_NE(text.str().find("PASS"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace isam_test
