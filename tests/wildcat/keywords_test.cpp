// Keywords made from a description.
#include "wildcat/keywords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wildcat/makewild_record.h"

namespace {

std::vector<std::string> Texts(const wildcat::KeywordSlotArray& slots) {
  std::vector<std::string> out;
  for (const auto& slot : slots) out.push_back(slot.Text());
  return out;
}

class KeywordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = wildcat::MakeWild;
    wildcat::MakeWild.WildcatOptions = wildcat::KeywordOption;
  }
  void TearDown() override { wildcat::MakeWild = saved_; }
  wildcat::MakeWildRecord saved_;
};

TEST_F(KeywordsTest, WordsOfTheDescription) {
  struct Case {
    const char* description;
    std::vector<std::string> keywords;
  };
  const Case cases[] = {
      // The second word occurs earlier, ignoring case.
      {"WORLD, world. Hello", {"WORLD", "HELLO", "", "", "", ""}},
      {"Adventuregames galore", {"ADVENTUREG", "GALORE", "", "", "", ""}},
      // Runs of separators make no empty words.
      {"  one,, two..three ", {"ONE", "TWO", "THREE", "", "", ""}},
      // Only the first six words that are new.
      {"a1 b2 c3 d4 e5 f6 g7", {"A1", "B2", "C3", "D4", "E5", "F6"}},
      // A word inside an earlier word counts as met before.
      {"Worldwide and WORLD", {"WORLDWIDE", "AND", "", "", "", ""}},
      // Cut words are compared as cut: the second one's ten characters
      // occur at the first.
      {"ABCDEFGHIJKL ABCDEFGHIJXY", {"ABCDEFGHIJ", "", "", "", "", ""}},
      {"", {"", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    wildcat::KeywordSlotArray slots;
    slots[5] = "OLD";
    wildcat::MakeKeywords(c.description, slots);
    EXPECT_EQ(Texts(slots), c.keywords) << c.description;
  }
}

TEST_F(KeywordsTest, ClearedSlotsHoldNoOldBytes) {
  wildcat::KeywordSlotArray slots;
  slots[0] = "LONGKEYWRD";
  wildcat::MakeKeywords("ab", slots);
  EXPECT_EQ(slots[0].Text(), "AB");
  // The slot is cleared before it is filled: nothing of the old keyword stays.
  for (size_t i = 3; i < slots[0].bytes.size(); ++i) EXPECT_EQ(slots[0].bytes[i], 0) << i;
}

TEST_F(KeywordsTest, WithoutTheBoardsOptionTheSlotsStay) {
  wildcat::MakeWild.WildcatOptions = wildcat::AutoNodeOption;
  wildcat::KeywordSlotArray slots;
  slots[0] = "KEEP";
  wildcat::MakeKeywords("Something new", slots);
  EXPECT_EQ(Texts(slots), (std::vector<std::string>{"KEEP", "", "", "", "", ""}));
}

}  // namespace
