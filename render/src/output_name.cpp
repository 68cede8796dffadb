// SPDX-License-Identifier: MIT
#include "volutrix/render/output_name.h"

#include <cctype>

namespace volutrix::render {

namespace {

// A picture number never needs more digits than this; wider padding is refused, not obeyed.
constexpr int kMostDigits = 10;

}  // namespace

// Copies plain text into before_ until a number is found and into after_ from then on, so For only
// has to join the two around the digits. `why` is set only when nothing is returned.
std::optional<OutputName> OutputName::Parse(std::string_view text, std::string& why) {
  OutputName name;
  std::string* part = &name.before_;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      *part += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '%') {
      *part += '%';
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    const bool padded = j < text.size() && text[j] == '0';
    if (padded)
      ++j;
    int digits = 0;
    // Stopping once the value passes 10 keeps it from overflowing however many digits follow:
    // %0123d stops at 12 and is refused.
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) &&
           digits <= kMostDigits) {
      digits = digits * 10 + (text[j] - '0');
      ++j;
    }
    // The zero and the width must come together, so %5d and %0d are refused while %03d passes.
    if (j >= text.size() || text[j] != 'd' || digits > kMostDigits || padded != (digits > 0)) {
      why = "a % in the output must be %d, %0Nd with N up to 10, or %% for a percent sign";
      return std::nullopt;
    }
    if (name.hasNumber_) {
      why = "the output has more than one picture number in it";
      return std::nullopt;
    }
    name.hasNumber_ = true;
    name.digits_ = padded ? digits : 0;
    part = &name.after_;
    // Leaves i on the 'd', which the loop's own step then passes.
    i = j;
  }
  return name;
}

std::string OutputName::For(long number) const {
  if (!hasNumber_)
    return before_;
  std::string digits = std::to_string(number);
  // Pads but never cuts: with three digits, 7 becomes 007 and 1234 stays whole.
  if (static_cast<int>(digits.size()) < digits_)
    digits.insert(0, static_cast<std::size_t>(digits_) - digits.size(), '0');
  return before_ + digits + after_;
}

}  // namespace volutrix::render
