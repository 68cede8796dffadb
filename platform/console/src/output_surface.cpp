// SPDX-License-Identifier: MIT
#include "volutrix/platform/console/output_surface.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "volutrix/platform/console/picture_fit.h"

namespace volutrix {

namespace {

// Turns the console screen's palette colours into pixels of an SDL surface, either scaled into a
// centred picture or one to one for the sharp picture. Attach comes first: it keeps the surface,
// the palette in the surface's format, the picture's place and the choice between two ways of
// scaling, and the writing methods rely on all of these. A picture enlarged by a whole factor and
// wholly in view takes the quick way, without clipping; otherwise runs of columns are worked out
// and clipped to the visible part. Nothing here updates the window; the returned rectangles tell
// the caller what to update.
constexpr PaletteColour kBackground = 0;
constexpr raster::PixelBox kWholeScreen = {0, 0, kConsoleScreenWidth - 1, kConsoleScreenHeight - 1};

// The first of the output pixels (along one axis of a picture shown `outputSpan` wide) that shows
// picture pixel `source` or a later one: output pixel i shows picture pixel
// i·sourceSpan/outputSpan.
int FirstOutputPixel(int source, int outputSpan, int sourceSpan) {
  // Adding sourceSpan - 1 rounds the division up. With 2 picture pixels on 3 output pixels, source
  // 1 gives (3 + 1) / 2 = 2, and output pixels 0 and 1 do show picture pixel 0.
  return int((std::int64_t{source} * outputSpan + sourceSpan - 1) / sourceSpan);
}

// The output pixels that show the picture pixels in `box`.
SDL_Rect OutputArea(const raster::PixelBox& box, const SDL_Rect& target) {
  const int left = target.x + FirstOutputPixel(box.left, target.w, kConsoleScreenWidth);
  // The box includes its right column, so the first output pixel of the column after it is the
  // exclusive end. In a reduced picture both ends can coincide, which leaves a width of 0.
  const int right = target.x + FirstOutputPixel(box.right + 1, target.w, kConsoleScreenWidth);
  const int top = target.y + FirstOutputPixel(box.top, target.h, kConsoleScreenHeight);
  const int bottom = target.y + FirstOutputPixel(box.bottom + 1, target.h, kConsoleScreenHeight);
  return {left, top, right - left, bottom - top};
}

// Clips the box to the screen, so that no pixel is read outside the screen's array. A box wholly
// outside comes back with an edge past its opposite one.
raster::PixelBox OnScreen(const raster::PixelBox& box) {
  return {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, kConsoleScreenWidth - 1),
          std::min(box.bottom, kConsoleScreenHeight - 1)};
}

// One row of the picture in the output's pixels, each picture pixel `Factor` output pixels wide
// (`factor` where Factor is 0): the whole factors that real screens give are unrolled, so that a
// pixel is one look-up and a few stores.
template <typename OutputPixel, int Factor>
void WriteRowBy(void* row, const PaletteColour* source, int count, int factor,
                const std::array<Uint32, 16>& palette) {
  const int times = Factor > 0 ? Factor : factor;
  auto* out = static_cast<OutputPixel*>(row);
  for (int x = 0; x < count; ++x) {
    // For a 16-bit output the cast keeps the low half, which is where SDL_MapRGB puts such a
    // pixel.
    const auto value = OutputPixel(palette[source[x] & kPaletteColourMask]);
    for (int copy = 0; copy < times; ++copy)
      *out++ = value;
  }
}

template <typename OutputPixel>
void WriteRow(void* row, const PaletteColour* source, int count, int factor,
              const std::array<Uint32, 16>& palette) {
  // The index is the factor itself, and entry 0 is the general loop that reads the factor at run
  // time.
  constexpr std::array kWriters = {&WriteRowBy<OutputPixel, 0>, &WriteRowBy<OutputPixel, 1>,
                                   &WriteRowBy<OutputPixel, 2>, &WriteRowBy<OutputPixel, 3>,
                                   &WriteRowBy<OutputPixel, 4>};
  // Factors of 5 and more take the general loop.
  const auto writer =
      std::size_t(factor) < kWriters.size() ? kWriters[std::size_t(factor)] : kWriters[0];
  writer(row, source, count, factor, palette);
}

// One row of the picture in the output's pixels: each run of output columns repeats one picture
// pixel, whose colour is looked up once.
template <typename OutputPixel>
void WriteRowByRuns(void* row, const PaletteColour* source,
                    const std::vector<OutputSurface::ColumnRun>& runs,
                    const std::array<Uint32, 16>& palette) {
  auto* out = static_cast<OutputPixel*>(row);
  // A run's source is a column of the whole screen, so `source` must point at the start of the
  // picture row, not at the box's left edge as in WriteRow.
  for (const auto& run : runs)
    out =
        std::fill_n(out, run.length, OutputPixel(palette[source[run.source] & kPaletteColourMask]));
}

}  // namespace

bool OutputSurface::Attach(SDL_Surface* surface, const SDL_Rect& visible) {
  // Compared before the fields are overwritten. The caller writes everything again when this is
  // false, since a new surface or a changed visible part may lack pixels written earlier.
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
      // Each cast keeps the low eight bits after the shift: 0xAA5500 gives 0xAA, 0x55 and 0x00.
      palette_[colour] = SDL_MapRGB(surface->format, Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb));
    }
    format_ = surface->format->format;
  }
  const PictureArea area = FitPicture(surface->w, surface->h);
  target_ = {area.x, area.y, area.width, area.height};
  const int factor = target_.w / kConsoleScreenWidth;
  // Both sides must match the same factor exactly; a reduced picture has factor 0 and fails the
  // first test.
  const bool wholeFactor = factor >= 1 && target_.w == factor * kConsoleScreenWidth &&
                           target_.h == factor * kConsoleScreenHeight;
  SDL_Rect shown;
  const bool whollyVisible =
      SDL_IntersectRect(&target_, &visible_, &shown) && SDL_RectEquals(&shown, &target_);
  // WriteByFactor does not clip, so a picture partly out of view gets 0 here, which sends Write
  // through the runs of columns.
  factor_ = wholeFactor && whollyVisible ? factor : 0;
  return same;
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
    // A picture that reaches past the visible part gives borders of negative width or height,
    // which SDL counts as empty, so they are skipped.
    if (SDL_IntersectRect(&border, &visible_, &part))
      SDL_FillRect(surface_, &part, palette_[kBackground]);
  }
  Write(screen, kWholeScreen);
  return visible_;
}

void OutputSurface::Write(const ConsoleScreen::Pixels& screen, const raster::PixelBox& box) {
  const SDL_Rect shown = Shown(box);
  if (SDL_RectEmpty(&shown))
    return;
  if (factor_ > 0) {
    // A factor above 0 means that the whole picture is visible, so clipping the box to the screen
    // is enough.
    WriteByFactor(screen, OnScreen(box));
    return;
  }
  columnRuns_.clear();
  for (int i = 0; i < shown.w; ++i) {
    // This must stay the counterpart of FirstOutputPixel, or the rectangle from Shown and the
    // pixels written in it would disagree.
    const int source = int(std::int64_t{shown.x + i - target_.x} * kConsoleScreenWidth / target_.w);
    // Source columns never decrease from left to right, so equal ones are neighbours. Three output
    // pixels for two picture pixels show 0, 0, 1 and give a run of 2 and a run of 1.
    if (!columnRuns_.empty() && columnRuns_.back().source == source) {
      ++columnRuns_.back().length;
    } else {
      columnRuns_.push_back({source, 1});
    }
  }
  const int bytes = surface_->format->BytesPerPixel;
  const std::size_t rowBytes = std::size_t(shown.w) * std::size_t(bytes);
  const Uint8* previous = nullptr;
  // Null matches no picture row, so the first row is always converted before anything is copied
  // from `previous`.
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
    // Whatever is not four bytes a pixel is written as two, so the caller must attach only
    // surfaces of 16 or 32 bits.
    if (bytes == 4) {
      WriteRowByRuns<Uint32>(row, source, columnRuns_, palette_);
    } else {
      WriteRowByRuns<Uint16>(row, source, columnRuns_, palette_);
    }
    previous = row;
    previousSource = source;
  }
}

// Expects a box that is not empty and lies on the screen. With a factor of 3 and the picture at x
// = 40, a box from column 10 starts at output column 70.
void OutputSurface::WriteByFactor(const ConsoleScreen::Pixels& screen,
                                  const raster::PixelBox& box) {
  const int bytes = surface_->format->BytesPerPixel;
  Uint8* row = static_cast<Uint8*>(surface_->pixels) +
               std::ptrdiff_t(target_.y + box.top * factor_) * surface_->pitch +
               std::ptrdiff_t(target_.x + box.left * factor_) * bytes;
  const PaletteColour* source =
      screen.data() + std::ptrdiff_t(box.top) * kConsoleScreenWidth + box.left;
  const int count = box.right - box.left + 1;
  const std::size_t rowBytes = std::size_t(count) * std::size_t(factor_) * std::size_t(bytes);
  // The source begins at the box's left column, so a step of one full screen row keeps it there.
  for (int y = box.top; y <= box.bottom; ++y, source += kConsoleScreenWidth) {
    if (bytes == 4) {
      WriteRow<Uint32>(row, source, count, factor_, palette_);
    } else {
      WriteRow<Uint16>(row, source, count, factor_, palette_);
    }
    // The other output rows that show the same picture row are copies of the first.
    for (int copy = 1; copy < factor_; ++copy)
      std::memcpy(row + std::ptrdiff_t(copy) * surface_->pitch, row, rowBytes);
    // The copies above have filled the rows in between, so the next picture row starts a whole
    // factor further down.
    row += std::ptrdiff_t(factor_) * surface_->pitch;
  }
}

// The result can be empty even for a box on the screen: its pixels may lie out of view or be left
// out by a reduced picture.
SDL_Rect OutputSurface::Shown(const raster::PixelBox& box) const {
  const raster::PixelBox inside = OnScreen(box);
  SDL_Rect shown = {0, 0, 0, 0};
  if (inside.Empty())
    return shown;
  const SDL_Rect area = OutputArea(inside, target_);
  SDL_IntersectRect(&area, &visible_, &shown);
  return shown;
}

// Uses neither the picture's place nor its factor, so the picture must already have the surface's
// size, and the area must lie inside the surface.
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

}  // namespace volutrix
