/*
 * Reads a JSON text into a tree of JsonValue nodes with a recursive descent parser that walks the
 * text once, keeping its offset in pos_. Document parses one value and then requires that only
 * whitespace follows. Each value kind has its own method, and each returns false after recording
 * the first failure with its offset. ParseJson resets the output before parsing, and JsonValue's
 * lookups then search an object's members in their stored order.
 */
#include "frontends/lib/json_value.h"

#include <cstdlib>
#include <utility>

#include "platform/cp437.h"

namespace toolkit {
namespace {

// A value enclosed by more than 64 arrays or objects is refused, which bounds the recursion of
// Value, Array and Object.
constexpr int kMaxDepth = 64;

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  bool Document(JsonValue& out) {
    if (!Value(out, 0)) return false;
    Skip();
    // A complete value followed by anything but whitespace fails, so "1 2" is refused at offset 2.
    if (pos_ != s_.size()) return Fail("trailing characters");
    return true;
  }
  const std::string& Error() const { return error_; }

 private:
  void Skip() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
  }
  bool Fail(const char* why) {
    // Only the first failure is kept; the offset is where pos_ stood when it was recorded, which
    // can be past the offending character.
    if (error_.empty()) error_ = std::string(why) + " at offset " + std::to_string(pos_);
    return false;
  }
  bool Literal(std::string_view word) {
    // substr clips at the end of the text, so a truncated word such as "tru" compares unequal and
    // fails rather than reading past the end.
    if (s_.substr(pos_, word.size()) != word) return Fail("unknown word");
    pos_ += word.size();
    return true;
  }

  bool Value(JsonValue& out, int depth) {
    // The top-level value is at depth 0 and each container adds one, so a value inside 65 nested
    // containers fails here.
    if (depth > kMaxDepth) return Fail("nested too deeply");
    Skip();
    if (pos_ >= s_.size()) return Fail("unexpected end");
    char c = s_[pos_];
    if (c == '{') return Object(out, depth);
    if (c == '[') return Array(out, depth);
    if (c == '"') {
      out.type = JsonValue::Type::String;
      return String(out.text);
    }
    if (c == 't') { out.type = JsonValue::Type::Bool; out.boolean = true; return Literal("true"); }
    if (c == 'f') { out.type = JsonValue::Type::Bool; out.boolean = false; return Literal("false"); }
    if (c == 'n') { out.type = JsonValue::Type::Null; return Literal("null"); }
    // Anything not recognised above is tried as a number, which also reports stray characters as
    // "unexpected character".
    return Number(out);
  }

  bool Number(JsonValue& out) {
    size_t start = pos_;
    while (pos_ < s_.size() && std::string_view("+-0123456789.eE").find(s_[pos_]) != std::string_view::npos) ++pos_;
    if (start == pos_) return Fail("unexpected character");
    std::string digits(s_.substr(start, pos_ - start));
    char* end = nullptr;
    out.type = JsonValue::Type::Number;
    out.number = std::strtod(digits.c_str(), &end);
    // strtod must consume every collected character: for "1-2" it stops at '-', end falls short
    // and the number fails.
    if (end != digits.c_str() + digits.size()) return Fail("bad number");
    return true;
  }

  // Reads exactly four hex digits, most significant first: "00e9" gives 0xE9.
  bool Hex4(uint32_t& value) {
    if (pos_ + 4 > s_.size()) return Fail("short escape");
    value = 0;
    for (int i = 0; i < 4; ++i) {
      char h = s_[pos_++];
      value <<= 4;
      if (h >= '0' && h <= '9') value |= static_cast<uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f') value |= static_cast<uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') value |= static_cast<uint32_t>(h - 'A' + 10);
      else return Fail("bad escape");
    }
    return true;
  }

  bool String(std::string& out) {
    ++pos_;  // opening quote
    out.clear();
    while (pos_ < s_.size()) {
      char c = s_[pos_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) break;
      char e = s_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t cp = 0;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00 && s_.substr(pos_, 2) == "\\u") {
            pos_ += 2;
            uint32_t low = 0;
            if (!Hex4(low)) return false;
            if (low >= 0xDC00 && low < 0xE000) cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          // The code point, combined or not, is appended as UTF-8 bytes.
          out += platform::EncodeUtf8(static_cast<char32_t>(cp));
          break;
        }
        default: return Fail("bad escape");
      }
    }
    return Fail("unterminated string");
  }

  bool Array(JsonValue& out, int depth) {
    out.type = JsonValue::Type::Array;
    ++pos_;
    Skip();
    if (pos_ < s_.size() && s_[pos_] == ']') { ++pos_; return true; }
    for (;;) {
      out.items.emplace_back();
      if (!Value(out.items.back(), depth + 1)) return false;
      Skip();
      if (pos_ >= s_.size()) return Fail("unterminated array");
      if (s_[pos_] == ',') { ++pos_; continue; }
      if (s_[pos_] == ']') { ++pos_; return true; }
      return Fail("expected , or ]");
    }
  }

  bool Object(JsonValue& out, int depth) {
    out.type = JsonValue::Type::Object;
    ++pos_;
    Skip();
    if (pos_ < s_.size() && s_[pos_] == '}') { ++pos_; return true; }
    for (;;) {
      Skip();
      if (pos_ >= s_.size() || s_[pos_] != '"') return Fail("expected a key");
      std::string key;
      if (!String(key)) return false;
      Skip();
      if (pos_ >= s_.size() || s_[pos_] != ':') return Fail("expected :");
      ++pos_;
      // The member is added before its value is parsed, so the value is filled in place; on
      // failure the partly filled member stays in out.
      out.members.push_back(JsonMember{std::move(key), JsonValue{}});
      if (!Value(out.members.back().value, depth + 1)) return false;
      Skip();
      if (pos_ >= s_.size()) return Fail("unterminated object");
      if (s_[pos_] == ',') { ++pos_; continue; }
      if (s_[pos_] == '}') { ++pos_; return true; }
      return Fail("expected , or }");
    }
  }

  std::string_view s_;
  size_t pos_ = 0;
  std::string error_;
};

}  // namespace

// Compares keys in member order and returns the first match, so with a duplicated key the earlier
// one wins.
const JsonValue* JsonValue::Find(std::string_view key) const {
  for (const auto& [name, value] : members) {
    if (name == key) return &value;
  }
  return nullptr;
}

int64_t JsonValue::Integer(std::string_view key, int64_t fallback) const {
  const JsonValue* v = Find(key);
  if (v == nullptr) return fallback;
  // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (v->type == Type::Number) return static_cast<int64_t>(v->number);
  if (v->type == Type::Bool) return v->boolean ? 1 : 0;
  return fallback;
}

bool ParseJson(std::string_view text, JsonValue& out, std::string& error) {
  Parser parser(text);
  // Any previous content of out is dropped; on failure out may hold a partly parsed tree and only
  // error is meaningful.
  out = JsonValue{};
  if (parser.Document(out)) return true;
  error = parser.Error();
  return false;
}

}  // namespace toolkit
