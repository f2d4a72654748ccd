/*
 * Gives each test a fresh temporary folder, its DOS path and, unless StartEngine is overridden to
 * return false, a running engine; TearDown undoes both. Helpers create fileblocks and expect
 * IsamOk, and they read or overwrite raw bytes of the files to imitate disk damage.
 */
#pragma once
// A started engine and a fresh temporary folder per test; helpers to create
// fileblocks and to patch their files the way damaged disks do.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "isam/engine.h"
#include "isam/fileblock.h"
#include "isam/fileblock_check.h"
#include "isam/fileblock_create.h"
#include "isam/isam_status.h"
#include "platform/dos_fs.h"
#include "support/temp_drive.h"

namespace isam_test {

class IsamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace("isam", std::vector<std::pair<char, std::string>>{});
    dir_ = folder_->Root();
    ASSERT_TRUE(platform::HostToDos(dir_.string(), dosDir_));
    if (StartEngine()) {
      ASSERT_EQ(isam::StartIsam(0, false, 0, 64), isam::IsamOk);
    }
  }
  void TearDown() override {
    // The hook is cleared first, so a hook a test installed cannot run during the stop below.
    isam::TheEngine().beforeWrite = nullptr;
    if (isam::TheEngine().started) (void)isam::StopIsam();
    // The folder goes last, after StopIsam has closed any fileblock still open in it.
    folder_.reset();
  }
  virtual bool StartEngine() const { return true; }

  // DOS name of a fileblock in the test folder (without extension).
  std::string Name(const std::string& base) const { return dosDir_ + "\\" + base; }
  std::filesystem::path Host(const std::string& file) const { return dir_ / file; }

  // A failed create is recorded, but the name is still returned, so the test carries on with
  // whatever exists.
  std::string Create(const std::string& base, int32_t slotLength, std::vector<isam::IndexSpec> indexes = {}) {
    EXPECT_EQ(isam::CreateFileBlock(Name(base), slotLength, indexes), isam::IsamOk);
    return Name(base);
  }

  // The checker finds nothing wrong with the closed fileblock.
  void ExpectSound(const std::string& name) const {
    for (const std::string& fault : isam::CheckFileBlock(name).faults) ADD_FAILURE() << name << ": " << fault;
  }

  std::vector<uint8_t> ReadFile(const std::string& file) const {
    std::ifstream in(Host(file), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  // The file is opened for both input and output, so it is not truncated and only the given bytes
  // change.
  void Patch(const std::string& file, std::streamoff pos, std::vector<uint8_t> bytes) const {
    std::fstream io(Host(file), std::ios::binary | std::ios::in | std::ios::out);
    io.seekp(pos);
    io.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Writes v as four little-endian bytes; for example, -5 becomes FB FF FF FF.
  void PatchI32(const std::string& file, std::streamoff pos, int32_t v) const {
    auto u = static_cast<uint32_t>(v);
    Patch(file, pos, {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)});
  }

  std::optional<test_support::TempDrive> folder_;
  std::filesystem::path dir_;
  std::string dosDir_;
};

}  // namespace isam_test
