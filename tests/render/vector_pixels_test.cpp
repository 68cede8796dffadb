// SPDX-License-Identifier: MIT
// A vector PNG's pixels, read back through Cairo, where the picture's own segments say they must
// be: an arm's line in the arm's colour, as wide as the picture's size makes it.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/picture_runs.h"
#include "render/render_folder.h"
#include "volutrix/geometry/picture_constants.h"

namespace volutrix::render {
namespace {

double DistanceToSegment(double x, double y, const Segment& s) {
  const double dx = s.x1 - s.x0;
  const double dy = s.y1 - s.y0;
  const double squared = dx * dx + dy * dy;
  const double along =
      squared == 0 ? 0 : std::clamp(((x - s.x0) * dx + (y - s.y0) * dy) / squared, 0.0, 1.0);
  return std::hypot(x - (s.x0 + along * dx), y - (s.y0 + along * dy));
}

// Where a line can be measured across one pixel row: the middle of a steep segment that no other
// segment comes near, in a colour whose red and blue differ.
struct Spot {
  Segment segment;
  std::uint32_t colour = 0;
  int row = 0;
  int left = 0;  // the pixels measured, left..right
  int right = 0;
  double steepness = 0;  // the sine of the segment's angle with the row
};

std::optional<Spot> FindSpot(const std::vector<SegmentRun>& runs, int width, int height,
                             double lineWidth) {
  constexpr double kSteepest = 0.7;
  for (const SegmentRun& run : runs) {
    if (((run.colour >> 16) & 0xFF) == (run.colour & 0xFF))
      continue;
    for (const Segment& segment : run.segments) {
      const double length = std::hypot(segment.x1 - segment.x0, segment.y1 - segment.y0);
      if (length == 0 || std::abs(segment.y1 - segment.y0) / length < kSteepest)
        continue;
      Spot spot{segment, run.colour};
      spot.steepness = std::abs(segment.y1 - segment.y0) / length;
      const double x = (segment.x0 + segment.x1) / 2;
      const double y = (segment.y0 + segment.y1) / 2;
      // The row through the middle, and on either side of the line room for a line three times
      // as wide, so that a wrong width is measured whole.
      const double reach = 3 * lineWidth / spot.steepness + 2;
      spot.row = static_cast<int>(std::floor(y));
      spot.left = static_cast<int>(std::floor(x - reach));
      spot.right = static_cast<int>(std::ceil(x + reach));
      const double clearance = reach + 3 * lineWidth + 2;
      if (length / 2 <= clearance || spot.left < 0 || spot.right >= width || spot.row < 1 ||
          spot.row + 1 >= height)
        continue;
      const bool alone = std::ranges::all_of(runs, [&](const SegmentRun& other) {
        return std::ranges::all_of(other.segments, [&](const Segment& s) {
          return &s == &segment || DistanceToSegment(x, y, s) > clearance;
        });
      });
      if (alone)
        return spot;
    }
  }
  return std::nullopt;
}

struct Sized {
  const char* name;
  PictureEdition edition;
  int width;
  int height;
  double lineWidth;  // a pixel of a 480-line picture, of the shorter side
};

class VectorPixels : public testing::RenderFolder, public ::testing::WithParamInterface<Sized> {};

TEST_P(VectorPixels, ShowALineInItsArmsColourAsWideAsThePicturesShorterSide) {
  const Sized& c = GetParam();
  PictureSettings settings;
  settings.edition = c.edition;
  settings.width = c.width;
  settings.height = c.height;
  // The fewest points an arm, for the longest segments.
  const bool window = c.edition == PictureEdition::Window;
  if (window)
    settings.resolution = kResolutionMinimum;
  std::optional<Spot> spot;
  constexpr std::uint32_t kSeedsTried = 50;
  for (settings.seed = 1; settings.seed <= kSeedsTried && !spot; ++settings.seed)
    spot = FindSpot(testing::RunsOf(settings), c.width, c.height, c.lineWidth);
  ASSERT_TRUE(spot) << "no seed draws a line alone where it can be measured";
  --settings.seed;
  const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
  std::vector<std::string> arguments = {
      "--seed", std::to_string(settings.seed), "--size", size, "--output", "p.png"};
  if (window) {
    const std::vector<std::string> sliders = {"--edition", "window", "--resolution",
                                              std::to_string(kResolutionMinimum)};
    arguments.insert(arguments.end(), sliders.begin(), sliders.end());
  }
  ASSERT_EQ(Render(arguments).status, 0);

  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> image(
      cairo_image_surface_create_from_png((folder / "p.png").c_str()), cairo_surface_destroy);
  ASSERT_EQ(cairo_surface_status(image.get()), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(image.get()), c.width);
  const unsigned char* data = cairo_image_surface_get_data(image.get());
  const auto* row = reinterpret_cast<const std::uint32_t*>(
      data + std::ptrdiff_t{spot->row} * cairo_image_surface_get_stride(image.get()));

  // Over a black background each pixel is the line's colour times the part of it the line covers,
  // read in the colour's strongest channel.
  const auto channel = [](std::uint32_t colour, int shift) { return (colour >> shift) & 0xFF; };
  int strongest = 16;
  for (const int shift : {8, 0}) {
    if (channel(spot->colour, shift) > channel(spot->colour, strongest))
      strongest = shift;
  }
  const auto coverage = [&](std::uint32_t pixel) {
    return double(channel(pixel, strongest)) / channel(spot->colour, strongest);
  };
  double covered = 0;
  std::uint32_t fullest = 0;
  for (int x = spot->left; x <= spot->right; ++x) {
    covered += coverage(row[x]);
    if (coverage(row[x]) > coverage(fullest))
      fullest = row[x];
  }
  // A row crosses a line of width w at an angle with sine s over w / s pixels.
  constexpr double kWidthTolerance = 0.25;
  EXPECT_NEAR(covered * spot->steepness, c.lineWidth, kWidthTolerance)
      << "seed " << settings.seed << ", row " << spot->row;

  constexpr double kMostlyCovered = 0.5;
  constexpr double kChannelTolerance = 3;
  ASSERT_GT(coverage(fullest), kMostlyCovered);
  for (const int shift : {16, 8, 0}) {
    EXPECT_NEAR(channel(fullest, shift), coverage(fullest) * channel(spot->colour, shift),
                kChannelTolerance)
        << "channel at bit " << shift << " of " << std::hex << fullest << ", the arm's colour "
        << spot->colour;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, VectorPixels,
    ::testing::Values(Sized{"ConsoleWide", PictureEdition::Console, 2880, 960, 2},
                      Sized{"ConsoleTall", PictureEdition::Console, 960, 2880, 2},
                      Sized{"WindowWide", PictureEdition::Window, 2880, 960, 2},
                      Sized{"WindowTall", PictureEdition::Window, 960, 2880, 2}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace volutrix::render
