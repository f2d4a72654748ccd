/*
 * Recognises the name of a node's request file in any case and gives back its stem in upper case,
 * so the other files of that node can be named from it.
 */
#include "bridge/run_files.h"

#include "platform/dos_path_text.h"

namespace bridge {

namespace {

constexpr size_t LongestNodeDigits = 5;

}  // namespace

bool RequestStem(std::string_view name, std::string& stem) {
  // The shortest request name is "VT", one digit and the extension, such as "VT1.REQ".
  if (name.size() < RequestExtension.size() + 3) return false;
  const std::string_view ext = name.substr(name.size() - RequestExtension.size());
  const std::string_view base = name.substr(0, name.size() - RequestExtension.size());
  if (!platform::names::EqualNoCase(ext, RequestExtension) || !platform::names::EqualNoCase(base.substr(0, 2), "VT")) return false;
  const std::string_view digits = base.substr(2);
  if (digits.empty() || digits.size() > LongestNodeDigits) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  // The stem is rebuilt with an upper-case "VT", so "vt12.req" and "VT12.REQ" give the same
  // "VT12".
  stem = "VT" + std::string(digits);
  return true;
}

}  // namespace bridge
