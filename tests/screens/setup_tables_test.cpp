// The setup form's tables as data: every record field edited by exactly one
// field, and the fields where the screen can hold them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "config/config_layout.h"
#include "screens/setup_fields.h"
#include "screens/setup_static_texts.h"

namespace {

using namespace screens;

// Turns a binding into the raw address it holds, or nullptr for the monostate alternative, so that
// bindings of any pointer type can be compared with the addresses ForEachField hands out.
const void* Address(const FieldTarget& t) {
  return std::visit(
      [](auto p) -> const void* {
        // The branch is chosen at compile time for each alternative; every alternative other than
        // monostate must be a pointer that converts to const void*.
        if constexpr (std::is_same_v<decltype(p), std::monostate>)
          return nullptr;
        else
          return p;
      },
      t);
}

TEST(SetupTables, EveryRecordFieldIsEditedByTheFieldNamingIt) {
  config::ConfigRecord r;
  // name -> address of what a field must edit
  std::map<std::string, const void*> expected;
  config::ForEachField(r, [&](std::string_view name, size_t, auto& field) {
    using T = std::remove_cvref_t<decltype(field)>;
    // These three names get no entry, so a field that says it edits one of them fails the lookup
    // below.
    if (name == "ConfigId" || name == "Reserved1" || name == "InstallState") return;
    // A command entry is edited by two fields, one per member, so it is split into "name.Program"
    // and "name.Switches".
    if constexpr (std::is_same_v<T, config::CommandEntry>) {
      expected[std::string(name) + ".Program"] = &field.Program;
      expected[std::string(name) + ".Switches"] = &field.Switches;
    } else {
      expected[std::string(name)] = &field;
    }
  });
  std::set<std::string> seen;
  int computed = 0;
  for (const SetupField& f : SetupFields()) {
    const void* a = Address(f.Bind(r));
    // A null binding is a field that is shown but not stored, so it must be a display field.
    if (a == nullptr) {
      EXPECT_EQ(f.Kind, SetupKind::Display) << f.Number;
      ++computed;
      continue;
    }
    auto it = expected.find(std::string(f.Edits));
    ASSERT_NE(it, expected.end()) << "field " << f.Number << " edits " << f.Edits;
    // Both addresses come from the same record r, so equal pointers mean the field's binding and
    // its Edits name agree.
    EXPECT_EQ(it->second, a) << "field " << f.Number << " is bound to another field than " << f.Edits;
    EXPECT_TRUE(seen.insert(std::string(f.Edits)).second) << f.Edits << " edited twice";
  }
  // With the duplicate check above, equal sizes mean each expected name is edited exactly once.
  EXPECT_EQ(seen.size(), expected.size());
  EXPECT_EQ(computed, 2);  // drive type and free space
}

// Rows 1..198 are 11 pages of 18 rows each.
TEST(SetupTables, FieldsAreNumberedInOrderAndLieInsideTheirPage) {
  auto fields = SetupFields();
  ASSERT_EQ(fields.size(), 114u);
  // form row -> columns taken by input areas
  std::map<int, std::vector<std::pair<int, int>>> taken;
  for (size_t i = 0; i < fields.size(); ++i) {
    const SetupField& f = fields[i];
    EXPECT_EQ(f.Number, static_cast<int>(i) + 1);
    EXPECT_EQ(&SetupFieldNumber(f.Number), &f);
    EXPECT_GE(f.FieldRow, 1);
    EXPECT_LE(f.FieldRow, 198);
    // Never on the page's first three rows (its box) or its last ("Page n").
    const int inPage = (f.FieldRow - 1) % 18 + 1;
    EXPECT_GT(inPage, 3) << f.Number;
    EXPECT_LT(inPage, 18) << f.Number;
    EXPECT_LE(f.FieldCol + f.AreaWidth() - 1, 78) << f.Number;
    EXPECT_LE(f.PromptCol + static_cast<int>(f.Prompt.size()) - 1, 78) << f.Number;
    // An area covers FieldCol..FieldCol+AreaWidth-1 and must lie wholly to the right or the left
    // of each earlier area on its row; adding areas only after this check compares every pair
    // once.
    for (auto [from, to] : taken[f.FieldRow])
      EXPECT_TRUE(f.FieldCol > to || f.FieldCol + f.AreaWidth() - 1 < from) << "field " << f.Number << " overlaps";
    taken[f.FieldRow].push_back({f.FieldCol, f.FieldCol + f.AreaWidth() - 1});
    if (f.Kind == SetupKind::Choice) {
      EXPECT_TRUE(f.HasRange());
    }
  }
}

TEST(SetupTables, FileFieldMarkersFollowTheCompanionFiles) {
  std::vector<int> markers;
  for (const SetupField& f : SetupFields())
    if (int m = FileFieldMarker(f); m != 0) markers.push_back(m * 1000 + f.Number);
  EXPECT_EQ(markers, (std::vector<int>{1014, 2015, 3016, 4017, 5018, 6019, 7020, 8099}));
}

TEST(SetupTables, EveryPageHasItsBoxTitleAndPageText) {
  std::set<int> boxes, pageTexts;
  for (const StaticText& t : SetupStaticTexts()) {
    if (t.Kind == StaticKind::Box) {
      EXPECT_EQ(t.LastRow, t.Row + 2);
      EXPECT_EQ(t.Col, 2);
      EXPECT_EQ(t.LastCol, 77);
      // (Row-1)/18+1 gives the page: a box on row 19 counts for page 2.
      if ((t.Row - 1) % 18 == 0) boxes.insert((t.Row - 1) / 18 + 1);
    }
    if (t.Text.starts_with("Page ")) {
      // The page text sits on the page's last row: row 36 must read "Page 2".
      EXPECT_EQ(t.Row % 18, 0);
      EXPECT_EQ(t.Text, "Page " + std::to_string(t.Row / 18));
      pageTexts.insert(t.Row / 18);
    }
  }
  EXPECT_EQ(boxes.size(), 11u);
  EXPECT_EQ(pageTexts.size(), 11u);
}

}  // namespace
