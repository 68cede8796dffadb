// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/output_surface.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>

#include "volutrix/platform/console/picture_fit.h"

namespace volutrix {

namespace {

constexpr PaletteColour kBackground = 0;
// Background pixels are skipped this many at a time while a clearing looks for what to paint over.
constexpr int kSkippedAtOnce = int(sizeof(std::uint64_t));
// Painted runs of a row closer than this are painted over as one band while clearing.
constexpr int kBridgedGap = 16;
constexpr raster::PixelBox kWholeScreen = {0, 0, kConsoleScreenWidth - 1, kConsoleScreenHeight - 1};
// Output rows at least this long are copied from the first that shows the same picture row; a
// shorter block, as a segment of a line gives, is quicker written pixel by pixel, each as a square.
constexpr std::size_t kShortestCopiedRow = 256;

// The first of the output pixels (along one axis of a picture shown `outputSpan` wide) that shows
// picture pixel `source` or a later one: output pixel i shows picture pixel
// i·sourceSpan/outputSpan.
int FirstOutputPixel(int source, int outputSpan, int sourceSpan) {
  return int((std::int64_t{source} * outputSpan + sourceSpan - 1) / sourceSpan);
}

// The output pixels that show the picture pixels in `box`.
SDL_Rect OutputArea(const raster::PixelBox& box, const SDL_Rect& target) {
  const int left = target.x + FirstOutputPixel(box.left, target.w, kConsoleScreenWidth);
  const int right = target.x + FirstOutputPixel(box.right + 1, target.w, kConsoleScreenWidth);
  const int top = target.y + FirstOutputPixel(box.top, target.h, kConsoleScreenHeight);
  const int bottom = target.y + FirstOutputPixel(box.bottom + 1, target.h, kConsoleScreenHeight);
  return {left, top, right - left, bottom - top};
}

raster::PixelBox OnScreen(const raster::PixelBox& box) {
  return {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, kConsoleScreenWidth - 1),
          std::min(box.bottom, kConsoleScreenHeight - 1)};
}

// Picture pixels in the output's format, each `Factor` times over (`factor` times where Factor is
// 0): the whole factors that real screens give are unrolled, so that a pixel is one look-up and a
// few stores.
template <typename OutputPixel, int Factor>
void WriteRowBy(void* row, const PaletteColour* source, int count, int factor,
                const std::array<Uint32, 16>& palette) {
  const int times = Factor > 0 ? Factor : factor;
  auto* out = static_cast<OutputPixel*>(row);
  for (int x = 0; x < count; ++x) {
    const auto value = OutputPixel(palette[source[x] & kPaletteColourMask]);
    for (int copy = 0; copy < times; ++copy)
      *out++ = value;
  }
}

// Picture pixels in the output's format as squares of `Factor` output pixels a side (`factor`
// where Factor is 0), the first square's top row at `row`.
template <typename OutputPixel, int Factor>
void WriteSquaresBy(Uint8* row, std::ptrdiff_t pitch, const PaletteColour* source, int count,
                    int factor, const std::array<Uint32, 16>& palette) {
  const int times = Factor > 0 ? Factor : factor;
  for (int x = 0; x < count; ++x) {
    const auto value = OutputPixel(palette[source[x] & kPaletteColourMask]);
    Uint8* square = row + std::ptrdiff_t(x) * times * std::ptrdiff_t(sizeof(OutputPixel));
    for (int copy = 0; copy < times; ++copy, square += pitch) {
      auto* out = reinterpret_cast<OutputPixel*>(square);
      for (int column = 0; column < times; ++column)
        out[column] = value;
    }
  }
}

// The picture rows from `source` on, `count` pixels of each, into the output rows from `row` on,
// each picture row into the `factor` output rows that show it.
template <typename OutputPixel, int Factor>
void WriteBlockBy(Uint8* row, std::ptrdiff_t pitch, const PaletteColour* source, int count,
                  int rows, int factor, const std::array<Uint32, 16>& palette) {
  const int times = Factor > 0 ? Factor : factor;
  const std::size_t rowBytes = std::size_t(count) * std::size_t(times) * sizeof(OutputPixel);
  if (rowBytes < kShortestCopiedRow) {
    // A segment's few pixels: each is looked up once and written as the square that shows it.
    for (int y = 0; y < rows; ++y, source += kConsoleScreenWidth, row += pitch * times)
      WriteSquaresBy<OutputPixel, Factor>(row, pitch, source, count, times, palette);
    return;
  }
  for (int y = 0; y < rows; ++y, source += kConsoleScreenWidth) {
    for (int copy = 0; copy < times; ++copy, row += pitch) {
      if (copy > 0) {
        std::memcpy(row, row - pitch, rowBytes);
      } else {
        WriteRowBy<OutputPixel, Factor>(row, source, count, times, palette);
      }
    }
  }
}

template <typename OutputPixel>
void WriteBlock(Uint8* row, std::ptrdiff_t pitch, const PaletteColour* source, int count, int rows,
                int factor, const std::array<Uint32, 16>& palette) {
  // By the factor's own unrolled writer where there is one, else by the one of any factor.
  constexpr std::array kWriters = {&WriteBlockBy<OutputPixel, 0>, &WriteBlockBy<OutputPixel, 1>,
                                   &WriteBlockBy<OutputPixel, 2>, &WriteBlockBy<OutputPixel, 3>,
                                   &WriteBlockBy<OutputPixel, 4>};
  const auto writer =
      std::size_t(factor) < kWriters.size() ? kWriters[std::size_t(factor)] : kWriters[0];
  writer(row, pitch, source, count, rows, factor, palette);
}

// The squares that show a line's pixels, `Factor` output pixels a side (the squares' own factor
// where Factor is 0), each row of a square one store where the factor is unrolled.
template <typename OutputPixel, int Factor>
void WriteSquareLine(const OutputSurface::Squares& squares, int x0, int y0, int x1, int y1,
                     Uint32 value) {
  const int times = Factor > 0 ? Factor : squares.factor;
  const auto pixel = OutputPixel(value);
  Uint8* const origin = squares.origin;
  const std::ptrdiff_t pitch = squares.pitch;
  raster::VisitPixelLine({x0, y0, x1, y1}, squares.stride, squares.step,
                         [=](std::ptrdiff_t offset) {
                           Uint8* row = origin + offset;
                           for (int copy = 0; copy < times; ++copy, row += pitch)
                             std::fill_n(reinterpret_cast<OutputPixel*>(row), times, pixel);
                         });
}

template <typename OutputPixel>
auto SquareLineWriter(int factor) {
  // By the factor's own unrolled writer where there is one, else by the one of any factor.
  constexpr std::array kWriters = {
      &WriteSquareLine<OutputPixel, 0>, &WriteSquareLine<OutputPixel, 1>,
      &WriteSquareLine<OutputPixel, 2>, &WriteSquareLine<OutputPixel, 3>,
      &WriteSquareLine<OutputPixel, 4>};
  return std::size_t(factor) < kWriters.size() ? kWriters[std::size_t(factor)] : kWriters[0];
}

// One row of the picture in the output's pixels: each run of output columns repeats one picture
// pixel, whose colour is looked up once.
template <typename OutputPixel>
void WriteRowByRuns(void* row, const PaletteColour* source,
                    const std::vector<OutputSurface::ColumnRun>& runs,
                    const std::array<Uint32, 16>& palette) {
  auto* out = static_cast<OutputPixel*>(row);
  for (const auto& run : runs)
    out =
        std::fill_n(out, run.length, OutputPixel(palette[source[run.source] & kPaletteColourMask]));
}

template <typename OutputPixel>
void FillRow(void* row, int count, Uint32 value) {
  std::fill_n(static_cast<OutputPixel*>(row), count, OutputPixel(value));
}

// Eight pixels of a row at once, the first in the lowest byte.
std::uint64_t EightPixels(const PaletteColour* row, int x) {
  std::uint64_t pixels;
  std::memcpy(&pixels, row + x, sizeof pixels);
  if constexpr (std::endian::native == std::endian::big)
    pixels = __builtin_bswap64(pixels);
  return pixels;
}

// The lowest byte of `pixels` that is the background has the lowest bit set here (higher set bits
// may be wrong, the lowest never is).
std::uint64_t BackgroundBytes(std::uint64_t pixels) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHighBits = 0x8080808080808080;
  return (pixels - kOnes) & ~pixels & kHighBits;
}

constexpr int kBitsPerPixel = 8;

// The first pixel from `x` on in the row that is not the background, or the row's width.
int NextPainted(const PaletteColour* row, int x) {
  for (; x + kSkippedAtOnce <= kConsoleScreenWidth; x += kSkippedAtOnce) {
    if (const std::uint64_t pixels = EightPixels(row, x); pixels != 0)
      return x + std::countr_zero(pixels) / kBitsPerPixel;
  }
  while (x < kConsoleScreenWidth && row[x] == kBackground)
    ++x;
  return x;
}

// The first pixel from `x` on in the row that is the background, or the row's width.
int NextBackground(const PaletteColour* row, int x) {
  for (; x + kSkippedAtOnce <= kConsoleScreenWidth; x += kSkippedAtOnce) {
    if (const std::uint64_t background = BackgroundBytes(EightPixels(row, x)); background != 0)
      return x + std::countr_zero(background) / kBitsPerPixel;
  }
  while (x < kConsoleScreenWidth && row[x] != kBackground)
    ++x;
  return x;
}

}  // namespace

bool OutputSurface::Attach(SDL_Surface* surface, const SDL_Rect& visible) {
  const bool same = surface == surface_ && surface->pixels == pixels_ && surface->w == width_ &&
                    surface->h == height_ && surface->format->format == format_ &&
                    SDL_RectEquals(&visible, &visible_);
  surface_ = surface;
  pixels_ = surface->pixels;
  width_ = surface->w;
  height_ = surface->h;
  visible_ = visible;
  if (surface->format->format != format_) {
    for (std::size_t colour = 0; colour < kPcPalette.size(); ++colour) {
      const Uint32 rgb = kPcPalette[colour];
      palette_[colour] = SDL_MapRGB(surface->format, Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb));
    }
    format_ = surface->format->format;
  }
  const PictureArea area = FitPicture(surface->w, surface->h);
  target_ = {area.x, area.y, area.width, area.height};
  const int factor = target_.w / kConsoleScreenWidth;
  SDL_Rect shown;
  const bool wholeFactor = factor >= 1 && target_.w == factor * kConsoleScreenWidth &&
                           target_.h == factor * kConsoleScreenHeight;
  const bool whollyVisible =
      SDL_IntersectRect(&target_, &visible_, &shown) && SDL_RectEquals(&shown, &target_);
  factor_ = wholeFactor && whollyVisible ? factor : 0;
  ArrangeSquares();
  return same;
}

void OutputSurface::ArrangeSquares() {
  const int bytes = surface_->format->BytesPerPixel;
  if (factor_ == 0) {
    writeLine_ = nullptr;
    return;
  }
  squares_.step = std::ptrdiff_t{factor_} * bytes;
  squares_.stride = std::ptrdiff_t{factor_} * surface_->pitch;
  squares_.origin = static_cast<Uint8*>(surface_->pixels) +
                    std::ptrdiff_t(target_.y) * surface_->pitch + std::ptrdiff_t(target_.x) * bytes;
  squares_.pitch = surface_->pitch;
  squares_.factor = factor_;
  writeLine_ = bytes == 4 ? SquareLineWriter<Uint32>(factor_) : SquareLineWriter<Uint16>(factor_);
}

SDL_Rect OutputSurface::WriteWhole(const ConsoleScreen::Pixels& screen) {
  // The borders around the picture, as far as they can be seen.
  const SDL_Rect borders[] = {{visible_.x, visible_.y, visible_.w, target_.y - visible_.y},
                              {visible_.x, target_.y + target_.h, visible_.w,
                               visible_.y + visible_.h - target_.y - target_.h},
                              {visible_.x, target_.y, target_.x - visible_.x, target_.h},
                              {target_.x + target_.w, target_.y,
                               visible_.x + visible_.w - target_.x - target_.w, target_.h}};
  for (const SDL_Rect& border : borders) {
    SDL_Rect part;
    if (SDL_IntersectRect(&border, &visible_, &part))
      FillBackground(part);
  }
  Write(screen, kWholeScreen);
  return visible_;
}

void OutputSurface::Write(const ConsoleScreen::Pixels& screen, const raster::PixelBox& box) {
  const raster::PixelBox inside = OnScreen(box);
  if (inside.Empty())
    return;
  if (factor_ > 0) {
    WriteByFactor(screen, inside);
  } else {
    WriteByRuns(screen, inside);
  }
}

SDL_Rect OutputSurface::Shown(const raster::PixelBox& box) const {
  const raster::PixelBox inside = OnScreen(box);
  SDL_Rect shown = {0, 0, 0, 0};
  if (inside.Empty())
    return shown;
  const SDL_Rect area = OutputArea(inside, target_);
  SDL_IntersectRect(&area, &visible_, &shown);
  return shown;
}

void OutputSurface::WriteByFactor(const ConsoleScreen::Pixels& screen,
                                  const raster::PixelBox& box) {
  const int bytes = surface_->format->BytesPerPixel;
  Uint8* row = static_cast<Uint8*>(surface_->pixels) +
               std::ptrdiff_t(target_.y + box.top * factor_) * surface_->pitch +
               std::ptrdiff_t(target_.x + box.left * factor_) * bytes;
  const PaletteColour* source =
      screen.data() + std::ptrdiff_t(box.top) * kConsoleScreenWidth + box.left;
  const int count = box.right - box.left + 1, rows = box.bottom - box.top + 1;
  if (bytes == 4) {
    WriteBlock<Uint32>(row, surface_->pitch, source, count, rows, factor_, palette_);
  } else {
    WriteBlock<Uint16>(row, surface_->pitch, source, count, rows, factor_, palette_);
  }
}

void OutputSurface::WriteByRuns(const ConsoleScreen::Pixels& screen, const raster::PixelBox& box) {
  const SDL_Rect shown = Shown(box);
  if (SDL_RectEmpty(&shown))
    return;
  columnRuns_.clear();
  for (int i = 0; i < shown.w; ++i) {
    const int source = int(std::int64_t{shown.x + i - target_.x} * kConsoleScreenWidth / target_.w);
    if (!columnRuns_.empty() && columnRuns_.back().source == source) {
      ++columnRuns_.back().length;
    } else {
      columnRuns_.push_back({source, 1});
    }
  }
  const int bytes = surface_->format->BytesPerPixel;
  const std::size_t rowBytes = std::size_t(shown.w) * std::size_t(bytes);
  const Uint8* previous = nullptr;
  const PaletteColour* previousSource = nullptr;
  for (int y = shown.y; y < shown.y + shown.h; ++y) {
    const int sourceRow = int(std::int64_t{y - target_.y} * kConsoleScreenHeight / target_.h);
    const PaletteColour* source = screen.data() + std::ptrdiff_t(sourceRow) * kConsoleScreenWidth;
    Uint8* row = static_cast<Uint8*>(surface_->pixels) + std::ptrdiff_t(y) * surface_->pitch +
                 std::ptrdiff_t(shown.x) * bytes;
    // A picture row that several output rows show is converted once and copied.
    if (source == previousSource) {
      std::memcpy(row, previous, rowBytes);
      continue;
    }
    if (bytes == 4) {
      WriteRowByRuns<Uint32>(row, source, columnRuns_, palette_);
    } else {
      WriteRowByRuns<Uint16>(row, source, columnRuns_, palette_);
    }
    previous = row;
    previousSource = source;
  }
}

raster::PixelBox OutputSurface::Erase(const ConsoleScreen::Pixels& screen) {
  if (factor_ == 0) {
    SDL_Rect shown = {0, 0, 0, 0};
    if (SDL_IntersectRect(&target_, &visible_, &shown))
      FillBackground(shown);
    return kWholeScreen;
  }
  // By the whole factor each painted run of a picture row is a band of the output, and the rest
  // of the picture is the background already.
  const int factor = factor_;
  const int bytes = surface_->format->BytesPerPixel;
  raster::PixelBox erased;
  for (int y = 0; y < kConsoleScreenHeight; ++y) {
    const PaletteColour* source = screen.data() + std::ptrdiff_t(y) * kConsoleScreenWidth;
    for (int x = NextPainted(source, 0); x < kConsoleScreenWidth; x = NextPainted(source, x)) {
      const int start = x;
      // A short gap of background is painted over with the rest: one band is quicker than two.
      for (;;) {
        x = NextBackground(source, x);
        const int next = NextPainted(source, x);
        if (next == kConsoleScreenWidth || next - x >= kBridgedGap)
          break;
        x = next;
      }
      const int left = target_.x + start * factor, top = target_.y + y * factor;
      const int width = (x - start) * factor;
      Uint8* row = static_cast<Uint8*>(surface_->pixels) + std::ptrdiff_t(top) * surface_->pitch +
                   std::ptrdiff_t(left) * bytes;
      for (int copy = 0; copy < factor; ++copy, row += surface_->pitch) {
        if (bytes == 4) {
          FillRow<Uint32>(row, width, palette_[kBackground]);
        } else {
          FillRow<Uint16>(row, width, palette_[kBackground]);
        }
      }
      erased = raster::Union(erased, {start, y, x - 1, y});
    }
  }
  return erased;
}

void OutputSurface::WriteSharp(const SharpPicture& picture, const SDL_Rect& area) {
  const int bytes = surface_->format->BytesPerPixel;
  for (int y = area.y; y < area.y + area.h; ++y) {
    Uint8* row = static_cast<Uint8*>(surface_->pixels) + std::ptrdiff_t(y) * surface_->pitch +
                 std::ptrdiff_t(area.x) * bytes;
    const PaletteColour* source = picture.Row(y) + area.x;
    if (bytes == 4) {
      WriteRowBy<Uint32, 1>(row, source, area.w, 1, palette_);
    } else {
      WriteRowBy<Uint16, 1>(row, source, area.w, 1, palette_);
    }
  }
}

void OutputSurface::FillBackground(const SDL_Rect& area) {
  SDL_FillRect(surface_, &area, palette_[kBackground]);
}

}  // namespace volutrix
