// SPDX-License-Identifier: MIT
#include "volutrix/geometry/rotating_spiral.h"

#include <array>
#include <cstddef>

namespace volutrix {

namespace {

enum class Component { Fade, Phase, Arm };

struct ColourRow {
  Component red, green, blue;
};

constexpr int kColourRows = 6;

// The bounds are single-precision sixths, compared with the single-precision colour order; the
// first row whose bound the order is below applies, the last when it is below none.
constexpr std::array<float, kColourRows - 1> kRowBounds = {
    static_cast<float>(1.0 / 6), static_cast<float>(2.0 / 6), static_cast<float>(3.0 / 6),
    static_cast<float>(4.0 / 6), static_cast<float>(5.0 / 6)};

constexpr std::array<ColourRow, kColourRows> kColourRowsTable = {{
    {Component::Fade, Component::Phase, Component::Arm},
    {Component::Phase, Component::Arm, Component::Fade},
    {Component::Arm, Component::Fade, Component::Phase},
    {Component::Fade, Component::Arm, Component::Phase},
    {Component::Arm, Component::Phase, Component::Fade},
    {Component::Phase, Component::Fade, Component::Arm},
}};

}  // namespace

RgbColour RotatingSpiralColour(float colourOrder, double fade, double phase, double arm) {
  std::size_t row = 0;
  while (row < kRowBounds.size() && !(colourOrder < kRowBounds[row]))
    ++row;
  const ColourRow& order = kColourRowsTable[row];
  auto value = [&](Component component) {
    const double real = component == Component::Fade    ? fade
                        : component == Component::Phase ? phase
                                                        : arm;
    return static_cast<int>(Nearest(real));
  };
  return {value(order.red), value(order.green), value(order.blue)};
}

}  // namespace volutrix
