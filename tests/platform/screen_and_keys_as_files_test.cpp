// The screen and the keyboard as files, for a run that a board in a DOS
// emulator had the host start: the cells go to VELTRANE_SCREEN in the DOS
// text screen's layout, keys come from what is appended to VELTRANE_KEYS.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/key_file.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/screen_file.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Append(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::app) << bytes;
}

class AsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / ("as_files_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    ::unsetenv(platform::ScreenFileVariable);
    ::unsetenv(platform::KeyFileVariable);
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_F(AsFilesTest, PresentPublishesTheCellsWhenTheyChanged) {
  const fs::path file = folder_ / "VT2.SCR";
  ::setenv(platform::ScreenFileVariable, file.c_str(), 1);
  platform::Screen screen;
  screen.WriteText(1, 1, "Veltrane", 0x1E);
  screen.WriteText(25, 80, "!", 0x4F);
  screen.Present();
  std::string cells = ReadText(file);
  ASSERT_EQ(cells.size(), 4000u);
  EXPECT_EQ(cells.substr(0, 4), std::string("V\x1E" "e\x1E", 4));
  EXPECT_EQ(cells.substr(3998), std::string("!\x4F", 2));
  EXPECT_FALSE(fs::exists(folder_ / "VT2.SCR.new"));

  // Unchanged cells are not written again; changed ones are.
  fs::remove(file);
  screen.Present();
  EXPECT_FALSE(fs::exists(file));
  screen.WriteText(1, 1, "v", 0x1E);
  screen.Present();
  EXPECT_EQ(ReadText(file).substr(0, 2), std::string("v\x1E", 2));
}

TEST_F(AsFilesTest, EveryByteAppendedIsAKeyOnce) {
  const fs::path file = folder_ / "VT2.KEY";
  ::setenv(platform::KeyFileVariable, file.c_str(), 1);
  platform::KeyDecoder decoder;
  platform::TakeKeyFileBytes(decoder);  // no file yet: no key
  EXPECT_FALSE(decoder.HasKey());
  Append(file, "\x1b");
  platform::TakeKeyFileBytes(decoder);
  ASSERT_TRUE(decoder.HasKey());
  EXPECT_EQ(decoder.NextKey(), platform::Key::Esc);  // a lone Esc at once
  platform::TakeKeyFileBytes(decoder);
  EXPECT_FALSE(decoder.HasKey());
  Append(file, "\x1b" "A");
  platform::TakeKeyFileBytes(decoder);
  EXPECT_EQ(decoder.NextKey(), platform::Key::Alt('A'));
}

}  // namespace
