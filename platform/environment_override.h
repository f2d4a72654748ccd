#pragma once
// Environment variables changed for the child programs started while an
// override lives; the values before it (or their absence) come back when it
// ends. The program is single-threaded, so no one reads them meanwhile.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class EnvironmentOverride {
 public:
  EnvironmentOverride() = default;
  ~EnvironmentOverride();
  EnvironmentOverride(const EnvironmentOverride&) = delete;
  EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

  void Set(const std::string& name, const std::string& value);

 private:
  struct Saved {
    std::string name;
    std::optional<std::string> value;
  };
  std::vector<Saved> saved_;
};

// The variable's value, or nothing when it is not set.
std::optional<std::string> EnvironmentValue(const std::string& name);

// A positive whole number from the variable; anything else (unset, empty,
// zero, negative, not a number) gives `fallback`.
uint64_t PositiveNumberFromEnvironment(const std::string& name, uint64_t fallback);

}  // namespace platform
