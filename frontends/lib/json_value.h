#pragma once
// A small JSON reader for the listings the archive lister prints.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

// An object's member; a struct of its own rather than a std::pair, which
// some standard libraries cannot hold while JsonValue is still incomplete.
struct JsonMember;

struct JsonValue {
  enum class Type { Null, Bool, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;                           // Array
  std::vector<JsonMember> members;                        // Object

  // The member of an object by key, or nullptr.
  const JsonValue* Find(std::string_view key) const;
  // A number or boolean member as an integer; fallback when absent.
  int64_t Integer(std::string_view key, int64_t fallback = 0) const;
};

struct JsonMember {
  std::string key;
  JsonValue value;
};

// Parses a whole text; false (with a reason) on malformed input.
bool ParseJson(std::string_view text, JsonValue& out, std::string& error);

}  // namespace toolkit
