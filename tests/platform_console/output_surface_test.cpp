// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/output_surface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

namespace volutrix {
namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

constexpr Uint32 kMarker = 0x123456;

// A window's pixels as SDL gives them, filled with a colour that nothing writes, so that a pixel
// written by one way and left by the other shows.
Surface MarkedSurface(int width, int height, Uint32 format) {
  Surface surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 0, format));
  SDL_FillRect(surface.get(), nullptr,
               SDL_MapRGB(surface->format, kMarker >> 16, (kMarker >> 8) & 0xFF, kMarker & 0xFF));
  return surface;
}

bool SamePixels(const SDL_Surface& a, const SDL_Surface& b) {
  const std::size_t rowBytes = std::size_t(a.w) * a.format->BytesPerPixel;
  for (int y = 0; y < a.h; ++y) {
    if (std::memcmp(static_cast<const Uint8*>(a.pixels) + std::ptrdiff_t(y) * a.pitch,
                    static_cast<const Uint8*>(b.pixels) + std::ptrdiff_t(y) * b.pitch,
                    rowBytes) != 0)
      return false;
  }
  return true;
}

// Lines of a fixed pseudo-random sequence across the logical window and a little past it, short
// ones as a picture's segments mostly are and some long ones, each followed by `painted()`.
class Lines {
 public:
  template <typename Painted, typename Draw>
  void DrawInto(int count, Painted&& painted, Draw&& draw) {
    for (int line = 0; line < count; ++line) {
      const float x = Next(-340, 340), y = Next(-260, 260);
      const float reach = line % 8 == 0 ? 400.0f : 6.0f;
      draw(x, y, x + Next(-reach, reach), y + Next(-reach, reach), PaletteColour(1 + line % 15));
      painted();
    }
  }

 private:
  float Next(float low, float high) {
    state_ = state_ * 1664525u + 1013904223u;
    return low + (high - low) * float(state_ >> 8) * 0x1p-24f;
  }
  std::uint32_t state_ = 2024;
};

struct OutputCase {
  const char* name;
  int width, height;
  Uint32 format;
  SDL_Rect visible;
  friend void PrintTo(const OutputCase& row, std::ostream* out) { *out << row.name; }
};

class OutputSurfaceWriting : public ::testing::TestWithParam<OutputCase> {};

// Writing the box of each change, the clearings' included, leaves the window's pixels exactly as
// one writing of the whole screen leaves them.
TEST_P(OutputSurfaceWriting, ChangeByChangeAsWhole) {
  const auto& row = GetParam();
  const Surface changes = MarkedSurface(row.width, row.height, row.format);
  const Surface whole = MarkedSurface(row.width, row.height, row.format);
  ConsoleScreen screen;
  OutputSurface output;
  // Another surface first, of another size: nothing of it may stay in the writes that follow.
  const Surface before = MarkedSurface(1400, 1000, SDL_PIXELFORMAT_ARGB8888);
  output.Attach(before.get(), {0, 0, 1400, 1000});
  output.Attach(changes.get(), row.visible);
  output.WriteWhole(screen.pixels());
  screen.TakeChanged();
  const auto writeChanged = [&] { output.Write(screen.pixels(), screen.TakeChanged()); };
  Lines lines;
  screen.MoveCursor(3, 70);
  screen.SetColour(14);
  screen.PrintLine("Before the picture");
  writeChanged();
  screen.SetLogicalWindow();
  for (int picture = 0; picture < 3; ++picture) {
    lines.DrawInto(300, writeChanged, [&](auto... line) { screen.DrawLine(line...); });
    screen.Clear();
    writeChanged();
  }
  lines.DrawInto(300, writeChanged, [&](auto... line) { screen.DrawLine(line...); });

  output.Attach(whole.get(), row.visible);
  output.WriteWhole(screen.pixels());
  EXPECT_TRUE(SamePixels(*changes, *whole));
}

INSTANTIATE_TEST_SUITE_P(
    OutputSurface, OutputSurfaceWriting,
    ::testing::Values(
        OutputCase{"OneToOne", 640, 480, SDL_PIXELFORMAT_ARGB8888, {0, 0, 640, 480}},
        OutputCase{"TwiceBetweenBorders", 1400, 1000, SDL_PIXELFORMAT_ARGB8888, {0, 0, 1400, 1000}},
        OutputCase{"ThreeTimes", 1920, 1440, SDL_PIXELFORMAT_XRGB8888, {0, 0, 1920, 1440}},
        OutputCase{"FourTimes", 2600, 1920, SDL_PIXELFORMAT_ARGB8888, {0, 0, 2600, 1920}},
        OutputCase{"FiveTimes", 3200, 2400, SDL_PIXELFORMAT_ARGB8888, {0, 0, 3200, 2400}},
        OutputCase{"SixteenBitsAPixel", 1280, 960, SDL_PIXELFORMAT_RGB565, {0, 0, 1280, 960}},
        OutputCase{"Shrunk", 400, 300, SDL_PIXELFORMAT_ARGB8888, {0, 0, 400, 300}},
        OutputCase{"PartlyOffTheScreen", 1280, 960, SDL_PIXELFORMAT_ARGB8888, {0, 0, 900, 700}},
        OutputCase{"ShrunkAndPartlyOff", 500, 400, SDL_PIXELFORMAT_RGB565, {100, 50, 400, 350}}),
    [](const auto& row) { return std::string(row.param.name); });

// What was written into a surface can be relied on only while the same surface is written into,
// with the same part of it visible.
TEST(OutputSurface, AttachTellsWhetherWhatWasWrittenStands) {
  const Surface first = MarkedSurface(640, 480, SDL_PIXELFORMAT_ARGB8888);
  const Surface second = MarkedSurface(640, 480, SDL_PIXELFORMAT_ARGB8888);
  const SDL_Rect all = {0, 0, 640, 480}, part = {0, 0, 320, 480};
  OutputSurface output;
  EXPECT_FALSE(output.Attach(first.get(), all));
  EXPECT_TRUE(output.Attach(first.get(), all));
  EXPECT_FALSE(output.Attach(first.get(), part));
  EXPECT_FALSE(output.Attach(second.get(), part));
  EXPECT_TRUE(output.Attach(second.get(), part));
}

}  // namespace
}  // namespace volutrix
