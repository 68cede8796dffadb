// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace volutrix::render {

// An output name, perhaps a pattern with one picture number in it (`spiral-%03d.png`): `%d`, or
// `%0Nd` for N digits at least, and `%%` for a percent sign. Nothing of it ever reaches printf.
class OutputName {
 public:
  // The name read, or why it cannot be one: a stray `%`, or more than one number in it.
  static std::optional<OutputName> Parse(std::string_view text, std::string& why);

  bool HasNumber() const { return hasNumber_; }
  // The name of picture `number`; a name without a number is itself whatever the number.
  std::string For(long number) const;

 private:
  std::string before_;
  std::string after_;
  int digits_ = 0;
  bool hasNumber_ = false;
};

}  // namespace volutrix::render
