// SPDX-License-Identifier: MIT
// The renderer's window pictures are those brisan draws: the same seed, sliders and drawing area
// give the same segments, picture after picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "support/fake_toolkit.h"
#include "support/recording_line_sink.h"
#include "volutrix/render/picture_source.h"
#include "volutrix/render/segment_runs.h"
#include "volutrix/window/form1.h"

namespace volutrix::render {
namespace {

struct WindowCase {
  int branching;
  int resolution;
  int width;
  int height;
  int picture;
};

// A segment's ends in thousandths of a pixel: the renderer scales twips by a reciprocal, brisan's
// lines are divided here, and the two agree far closer than that.
using Ends = std::tuple<long, long, long, long>;

Ends EndsOf(double x0, double y0, double x1, double y1) {
  constexpr double kThousandths = 1000;
  return {std::lround(x0 * kThousandths), std::lround(y0 * kThousandths),
          std::lround(x1 * kThousandths), std::lround(y1 * kThousandths)};
}

std::vector<Ends> Sorted(std::vector<Ends> ends) {
  std::sort(ends.begin(), ends.end());
  return ends;
}

// The ends of every segment the renderer draws for the plan.
std::vector<Ends> RenderedEnds(FractalSpiralPlan<WindowedEdition>& plan,
                               const PictureSettings& settings) {
  RunCollector<WindowedEdition> collector(plan, WindowCentre(settings), WindowMapping());
  DrawWindowPicture(plan, WindowBaseRadius(settings), collector);
  std::vector<Ends> rendered;
  for (const auto& run : collector.TakeRuns()) {
    for (const auto& s : run.segments)
      rendered.push_back(EndsOf(s.x0, s.y0, s.x1, s.y1));
  }
  return rendered;
}

class WindowPictures : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowPictures, AreTheSegmentsBrisanDraws) {
  const WindowCase& c = GetParam();
  constexpr std::uint32_t kSeed = 2024;
  constexpr double kPixel = 15;  // twips, at 96 dots per inch

  testing::FakeToolkit toolkit;
  toolkit.seed = kSeed;
  window::Form1 form(toolkit);
  toolkit.Form().Load();
  toolkit.Form().Show();  // lays the bar out, so that its height is known
  toolkit.Form().UserResize(
      c.width * kPixel + testing::FakeToolkit::kFrameWidth,
      c.height * kPixel + form.Picture1.Height() + testing::FakeToolkit::kFrameHeight);
  toolkit.SliderAt(0).MoveTo(c.branching);
  toolkit.SliderAt(1).MoveTo(c.resolution);
  toolkit.Choose(0, 1);  // Teken ..., Volutrixaal
  for (int picture = 1; picture <= c.picture; ++picture)
    toolkit.TimerOf().Tick();
  std::vector<Ends> drawn;
  for (const auto& line : toolkit.Form().lines)
    drawn.push_back(EndsOf(line.x1 / kPixel, line.y1 / kPixel, line.x2 / kPixel, line.y2 / kPixel));

  PictureSettings settings;
  settings.edition = PictureEdition::Window;
  settings.seed = kSeed;
  settings.branching = c.branching;
  settings.resolution = c.resolution;
  settings.width = c.width;
  settings.height = c.height;
  auto plan = WindowPicturesOf(settings).Picture(c.picture).plan;
  const std::vector<Ends> rendered = RenderedEnds(plan, settings);

  ASSERT_FALSE(drawn.empty());
  EXPECT_TRUE(Sorted(rendered) == Sorted(drawn));
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowPictures,
                         ::testing::Values(WindowCase{1, 3, 400, 300, 1},
                                           WindowCase{1, 3, 400, 300, 3},
                                           WindowCase{5, 1, 300, 500, 2},
                                           WindowCase{2, 12, 640, 480, 1}),
                         [](const auto& test) {
                           const WindowCase& c = test.param;
                           return "Branching" + std::to_string(c.branching) + "Resolution" +
                                  std::to_string(c.resolution) + "Size" + std::to_string(c.width) +
                                  "x" + std::to_string(c.height) + "Picture" +
                                  std::to_string(c.picture);
                         });

// A seed line of brisan's holds all the renderer needs, rosettes drawn before the picture and
// sliders moved between pictures included.
TEST(WindowSeedLines, MakeTheirPictureAgain) {
  constexpr double kPixel = 15;
  testing::RecordingLineSink lines;
  testing::FakeToolkit toolkit;
  window::PictureSeeds seeds;
  seeds.seed = 31337;
  seeds.lines = &lines;
  window::Form1 form(toolkit, seeds);
  toolkit.Form().Load();
  toolkit.Form().Show();
  toolkit.Form().UserResize(
      500 * kPixel + testing::FakeToolkit::kFrameWidth,
      400 * kPixel + form.Picture1.Height() + testing::FakeToolkit::kFrameHeight);
  toolkit.Choose(0, 0);  // a rosette first, which takes draws of its own
  toolkit.TimerOf().Tick();
  toolkit.Choose(0, 1);  // then fractal pictures
  toolkit.TimerOf().Tick();
  toolkit.SliderAt(0).MoveTo(3);
  toolkit.SliderAt(1).MoveTo(5);
  toolkit.TimerOf().Tick();
  std::vector<Ends> drawn;
  for (const auto& line : toolkit.Form().lines)
    drawn.push_back(EndsOf(line.x1 / kPixel, line.y1 / kPixel, line.x2 / kPixel, line.y2 / kPixel));

  const std::vector<std::string>& told = lines.lines;
  ASSERT_EQ(told.size(), 2u);
  long picture = 0;
  unsigned long seed = 0;
  unsigned long long draws = 0;
  int branching = 0, resolution = 0, width = 0, height = 0, length = 0;
  ASSERT_EQ(std::sscanf(told[1].c_str(),
                        "picture %ld seed %lu draws %llu branching %d resolution %d size %dx%d%n",
                        &picture, &seed, &draws, &branching, &resolution, &width, &height, &length),
            7)
      << told[1];
  EXPECT_EQ(static_cast<std::size_t>(length), told[1].size()) << told[1];
  EXPECT_EQ(picture, 2);
  EXPECT_EQ(seed, 31337u);
  EXPECT_EQ(branching, 3);
  EXPECT_EQ(resolution, 5);
  EXPECT_EQ(width, 500);
  EXPECT_EQ(height, 400);

  PictureSettings settings;
  settings.edition = PictureEdition::Window;
  settings.seed = static_cast<std::uint32_t>(seed);
  settings.branching = branching;
  settings.resolution = resolution;
  settings.width = width;
  settings.height = height;
  auto pictures = WindowPicturesOf(settings);
  pictures.Skip(draws);
  auto plan = pictures.Next().plan;
  const std::vector<Ends> rendered = RenderedEnds(plan, settings);
  ASSERT_FALSE(drawn.empty());
  EXPECT_TRUE(Sorted(rendered) == Sorted(drawn));
}

}  // namespace
}  // namespace volutrix::render
