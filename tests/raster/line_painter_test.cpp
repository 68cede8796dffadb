// SPDX-License-Identifier: MIT
#include "volutrix/raster/line_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "raster/reference_line_painter.h"

namespace volutrix::raster {
namespace {

struct Segment {
  double x0, y0, x1, y1;
};

bool Finite(const Segment& s) {
  return std::isfinite(s.x0) && std::isfinite(s.y0) && std::isfinite(s.x1) && std::isfinite(s.y1);
}

// Random lines of the kinds a painter meets: a picture's short segments, lines across and beyond
// the grid, ends on exact halves (where rounding decides), level, upright and diagonal lines,
// single points, and coordinates far off, infinite or not a number.
class SegmentSource {
 public:
  SegmentSource(int width, int height, std::uint64_t seed)
      : width_(width), height_(height), random_(seed) {}

  Segment Next() {
    switch (Uniform(0, 9)) {
      case 0:
      case 1:
      case 2: {
        const double x = Real(-2, width_ + 1), y = Real(-2, height_ + 1);
        return {x, y, x + Real(-4, 4), y + Real(-4, 4)};
      }
      case 3:
      case 4:
        return {Real(-width_, 2 * width_), Real(-height_, 2 * height_), Real(-width_, 2 * width_),
                Real(-height_, 2 * height_)};
      case 5:
        return {Half(-3, width_ + 3), Half(-3, height_ + 3), Half(-3, width_ + 3),
                Half(-3, height_ + 3)};
      case 6: {
        const double x = Half(-3, width_ + 3), y = Half(-3, height_ + 3);
        const double length = Half(-width_, width_);
        switch (Uniform(0, 3)) {
          case 0:
            return {x, y, x + length, y};
          case 1:
            return {x, y, x, y + length};
          case 2:
            return {x, y, x + length, y + length};
          default:
            return {x, y, x, y};
        }
      }
      case 7:
        return {Far(), Far(), Far(), Far()};
      case 8: {
        // Through the grid from far away: the cut decides where the walk starts.
        const double x = Real(0, width_), y = Real(0, height_), reach = Far();
        return {x - reach, y - reach * Real(-2, 2), x + reach, y + reach * Real(-2, 2)};
      }
      default:
        return {Real(0, width_ - 1), Real(0, height_ - 1), Real(0, width_ - 1),
                Real(0, height_ - 1)};
    }
  }

 private:
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  double Real(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }
  double Half(int low, int high) { return 0.5 * Uniform(2 * low, 2 * high); }
  double Far() {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    switch (Uniform(0, 7)) {
      case 0:
        return kInfinity;
      case 1:
        return -kInfinity;
      case 2:
        return std::numeric_limits<double>::quiet_NaN();
      default:
        return (Uniform(0, 1) ? 1 : -1) * std::pow(10.0, Real(3, 15));
    }
  }

  int width_, height_;
  std::mt19937_64 random_;
};

struct GridCase {
  const char* name;
  int width, height;
  std::ptrdiff_t stride;
  int segments;
  friend void PrintTo(const GridCase& row, std::ostream* out) { *out << row.name; }
};

class LinePainterAgainstReference : public ::testing::TestWithParam<GridCase> {};

// Every line covers exactly the reference painter's pixels, reports exactly their box, and writes
// nothing else: no pixel off the line, none in the padding at the end of a row.
TEST_P(LinePainterAgainstReference, CoversTheSamePixels) {
  constexpr int kSegmentsPerSweep = 1024;
  const GridCase& grid = GetParam();
  std::vector<std::uint32_t> memory(std::size_t(grid.stride) * std::size_t(grid.height), 0);
  const PixelGrid<std::uint32_t> pixels{memory.data(), grid.width, grid.height, grid.stride};
  SegmentSource source(grid.width, grid.height, 20260101u + std::uint64_t(grid.width));
  std::vector<std::pair<int, int>> expected;
  int mismatches = 0;

  for (int n = 0; n < grid.segments && mismatches < 10; ++n) {
    const Segment s = source.Next();
    const auto colour = std::uint32_t(n) + 1;
    expected.clear();
    PixelBox expectedBox;
    // The reference walked lines to an infinite end with a wrapped integer: they paint nothing.
    if (Finite(s)) {
      reference::PaintLine(s.x0, s.y0, s.x1, s.y1, grid.width, grid.height, [&](int x, int y) {
        expected.emplace_back(x, y);
        expectedBox = Union(expectedBox, PixelBox{x, y, x, y});
      });
    }

    const PixelBox box = PaintLine(pixels, s.x0, s.y0, s.x1, s.y1, colour);

    bool same = box == expectedBox;
    for (const auto& [x, y] : expected) {
      std::uint32_t& pixel = memory[std::size_t(y * grid.stride + x)];
      same = same && pixel == colour;
      pixel = 0;
    }
    if (!same) {
      ++mismatches;
      ADD_FAILURE() << "line (" << s.x0 << ", " << s.y0 << ") - (" << s.x1 << ", " << s.y1
                    << "): " << expected.size() << " pixels expected, box " << box.left << ","
                    << box.top << "-" << box.right << "," << box.bottom;
    }
    // Whatever the line wrote beyond its own pixels is still there to be found.
    if (n % kSegmentsPerSweep == kSegmentsPerSweep - 1 || n == grid.segments - 1) {
      for (std::size_t i = 0; i < memory.size(); ++i) {
        if (memory[i] != 0) {
          ++mismatches;
          ADD_FAILURE() << "stray pixel at offset " << i << " from line " << memory[i] - 1;
          memory[i] = 0;
        }
      }
    }
  }
}

// Lines between pixels on the grid, every direction and length of a picture's short segments from
// every pixel near a corner and the middle, and random long ones, cover exactly the reference
// painter's pixels and nothing else.
TEST_P(LinePainterAgainstReference, PixelLinesCoverTheSamePixels) {
  constexpr int kReach = 9;
  constexpr int kLongLines = 2000;
  const GridCase& grid = GetParam();
  std::vector<std::uint32_t> memory(std::size_t(grid.stride) * std::size_t(grid.height), 0);
  const PixelGrid<std::uint32_t> pixels{memory.data(), grid.width, grid.height, grid.stride};
  std::mt19937 random(7);
  const auto onGrid = [&](int x, int y) {
    return x >= 0 && x < grid.width && y >= 0 && y < grid.height;
  };
  std::vector<std::array<int, 4>> lines;
  for (const int x : {0, 1, grid.width / 2, grid.width - 2, grid.width - 1}) {
    for (const int y : {0, 1, grid.height / 2, grid.height - 1}) {
      for (int dy = -kReach; dy <= kReach; ++dy) {
        for (int dx = -kReach; dx <= kReach; ++dx)
          lines.push_back({x, y, x + dx, y + dy});
      }
    }
  }
  for (int n = 0; n < kLongLines; ++n) {
    lines.push_back({std::uniform_int_distribution<int>(0, grid.width - 1)(random),
                     std::uniform_int_distribution<int>(0, grid.height - 1)(random),
                     std::uniform_int_distribution<int>(0, grid.width - 1)(random),
                     std::uniform_int_distribution<int>(0, grid.height - 1)(random)});
  }
  constexpr std::size_t kLinesPerSweep = 256;
  int mismatches = 0;
  for (std::size_t n = 0; n < lines.size() && mismatches < 10; ++n) {
    const auto& [x0, y0, x1, y1] = lines[n];
    if (onGrid(x0, y0) && onGrid(x1, y1)) {
      PaintLine(pixels, x0, y0, x1, y1, std::uint32_t{1});
      bool same = true;
      reference::PaintIntegerLine(x0, y0, x1, y1, grid.width, grid.height, [&](int x, int y) {
        std::uint32_t& pixel = memory[std::size_t(y * grid.stride + x)];
        same = same && pixel == 1;
        pixel = 0;
      });
      if (!same) {
        ++mismatches;
        ADD_FAILURE() << "line (" << x0 << ", " << y0 << ") - (" << x1 << ", " << y1 << ")";
      }
    }
    // Whatever a line wrote beyond its own pixels is still there to be found.
    if (n % kLinesPerSweep == kLinesPerSweep - 1 || n == lines.size() - 1) {
      if (std::count(memory.begin(), memory.end(), 0u) != std::ptrdiff_t(memory.size())) {
        ++mismatches;
        ADD_FAILURE() << "stray pixels from the lines up to " << n;
        std::fill(memory.begin(), memory.end(), 0u);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(LinePainter, LinePainterAgainstReference,
                         ::testing::Values(GridCase{"ConsoleScreen", 640, 480, 640, 1'000'000},
                                           GridCase{"SmallPaddedRows", 37, 23, 40, 200'000},
                                           GridCase{"TallNarrow", 3, 200, 5, 100'000},
                                           GridCase{"SinglePixel", 1, 1, 2, 50'000}),
                         [](const auto& row) { return std::string(row.param.name); });

struct OutOfReachCase {
  const char* name;
  Segment segment;
  friend void PrintTo(const OutOfReachCase& row, std::ostream* out) { *out << row.name; }
};

class LineOutOfReach : public ::testing::TestWithParam<OutOfReachCase> {};

// Lines that no grid can show, even where they seem to cross it, paint nothing and say so.
TEST_P(LineOutOfReach, PaintsNothing) {
  std::vector<std::uint8_t> memory(std::size_t{64} * 48, 0);
  const PixelGrid<std::uint8_t> grid{memory.data(), 64, 48, 64};
  const Segment& s = GetParam().segment;
  EXPECT_TRUE(PaintLine(grid, s.x0, s.y0, s.x1, s.y1, std::uint8_t{7}).Empty());
  EXPECT_EQ(std::count(memory.begin(), memory.end(), 0), std::ptrdiff_t(memory.size()));
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kLargest = std::numeric_limits<double>::max();
const double kNan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    LinePainter, LineOutOfReach,
    ::testing::Values(OutOfReachCase{"ToInfinity", {10, 5, kInfinity, 5}},
                      OutOfReachCase{"FromMinusInfinity", {-kInfinity, 5, 10, 5}},
                      OutOfReachCase{"InfiniteBothWays", {5, -kInfinity, 5, kInfinity}},
                      OutOfReachCase{"DistanceOverflows", {-kLargest, 5, kLargest, 5}},
                      OutOfReachCase{"NotANumber", {kNan, 5, 10, 5}},
                      OutOfReachCase{"EndNotANumber", {10, 5, 20, kNan}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace volutrix::raster
