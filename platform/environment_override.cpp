/*
 * Reads environment variables and changes them for a scope: EnvironmentOverride::Set records each
 * old value, or its absence, before overwriting it, and the destructor restores what Set recorded.
 */
#include "platform/environment_override.h"

#include <cstdlib>

namespace platform {

std::optional<std::string> EnvironmentValue(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

uint64_t PositiveNumberFromEnvironment(const std::string& name, uint64_t fallback) {
  const std::optional<std::string> text = EnvironmentValue(name);
  // A leading '-' is refused here because strtoull would accept it and wrap the value to a huge
  // number.
  if (!text || text->empty() || text->front() == '-') return fallback;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text->c_str(), &end, 10);
  // Trailing text such as "12x" leaves end on 'x', so it gives the fallback, as does "0".
  if (*end != '\0' || value == 0) return fallback;
  return value;
}

void EnvironmentOverride::Set(const std::string& name, const std::string& value) {
  // The old value is saved before setenv, so that setting one name twice saves both earlier values
  // in order.
  saved_.push_back({name, EnvironmentValue(name)});
  ::setenv(name.c_str(), value.c_str(), 1);
}

EnvironmentOverride::~EnvironmentOverride() {
  // Latest first, so a variable set twice gets its first value back.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->value)
      ::setenv(it->name.c_str(), it->value->c_str(), 1);
    else
      ::unsetenv(it->name.c_str());
  }
}

}  // namespace platform
