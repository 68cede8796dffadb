// SPDX-License-Identifier: MIT
#include "volutrix/render/exact_picture.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <memory>

#include "volutrix/geometry/drawing_surface.h"
#include "volutrix/geometry/picture_constants.h"
#include "volutrix/raster/line_painter.h"
#include "volutrix/render/cairo_file_stream.h"
#include "volutrix/render/picture_source.h"
#include "volutrix/render/png_writer.h"

namespace volutrix::render {

namespace {

// Rows of output handed to the PNG encoder at once.
constexpr int kBandRows = 256;

// Draws the plan's segments as palette indices straight into the caller's pixels. The grid keeps a
// bare pointer to them, so the vector must outlive the surface and must not be resized meanwhile.
class ExactSurface final : public DrawingSurface<ConsoleEdition> {
 public:
  explicit ExactSurface(std::vector<PaletteColour>& pixels)
      : grid_{pixels.data(), kConsoleScreenWidth, kConsoleScreenHeight, kConsoleScreenWidth} {}

  Point<float> Centre() const override { return {0.0f, 0.0f}; }
  void DrawSegment(Point<float> from, Point<float> to, const PaletteColour& colour) override {
    // Both ends become whole screen pixels before the line is painted, and the mask keeps the
    // stored index within the palette that ColourOf reads.
    raster::PaintLine(grid_, ConsolePixelX(from.x), ConsolePixelY(from.y), ConsolePixelX(to.x),
                      ConsolePixelY(to.y), PaletteColour(colour & kPaletteColourMask));
  }

 private:
  raster::PixelGrid<PaletteColour> grid_;
};

// Index 0 gives the background whether the pixel was never touched or a line was drawn over it in
// colour 0.
std::uint32_t ColourOf(const ExactPicture& picture, PaletteColour index) {
  return index == 0 ? picture.background : kPcPalette[index & kPaletteColourMask];
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};

// Builds the picture as a 640x480 image and paints it once, enlarged, on an SVG or PDF page, so
// the image data does not grow with the factor.
std::string WritePage(std::FILE* file, FileKind kind, const ExactPicture& picture) {
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> image(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kConsoleScreenWidth, kConsoleScreenHeight));
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS)
    return cairo_status_to_string(cairo_surface_status(image.get()));
  // Cairo wants a flush before its pixels are touched directly and cairo_surface_mark_dirty
  // afterwards, or it may work from stale contents.
  cairo_surface_flush(image.get());
  unsigned char* data = cairo_image_surface_get_data(image.get());
  const int stride = cairo_image_surface_get_stride(image.get());
  for (int y = 0; y < kConsoleScreenHeight; ++y) {
    // The stride counts bytes, so the row is found on the byte pointer before the cast. An RGB24
    // pixel is a 32-bit word in native byte order with its top byte unused, which lets 0xRRGGBB be
    // stored as it is.
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t{y} * stride);
    for (int x = 0; x < kConsoleScreenWidth; ++x)
      row[x] =
          ColourOf(picture, picture.pixels[std::size_t(y) * kConsoleScreenWidth + std::size_t(x)]);
  }
  cairo_surface_mark_dirty(image.get());

  const double width = double(kConsoleScreenWidth) * picture.factor;
  const double height = double(kConsoleScreenHeight) * picture.factor;
  // Declared before the page, so it is destroyed after it: Cairo holds its address and may write
  // through it until the surface is finished.
  CairoFileStream stream{file};
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> page(
      kind == FileKind::Svg
          ? cairo_svg_surface_create_for_stream(WriteToCairoFileStream, &stream, width, height)
          : cairo_pdf_surface_create_for_stream(WriteToCairoFileStream, &stream, width, height));
  if (kind == FileKind::Svg)
    cairo_svg_surface_set_document_unit(page.get(), CAIRO_SVG_UNIT_PX);
  {
    std::unique_ptr<cairo_t, ContextDeleter> cairo(cairo_create(page.get()));
    // The scale has to be set before the source, which is placed in the coordinates of that
    // moment; with factor 2 the image then fills 1280x960.
    cairo_scale(cairo.get(), picture.factor, picture.factor);
    cairo_set_source_surface(cairo.get(), image.get(), 0, 0);
    // Each pixel a square, as on the console's screen, not a smoothed blur.
    cairo_pattern_set_filter(cairo_get_source(cairo.get()), CAIRO_FILTER_NEAREST);
    cairo_paint(cairo.get());
  }
  // Finishing writes out what Cairo still holds, so the stream's error and the surface's status
  // are complete only after it.
  cairo_surface_finish(page.get());
  return PageFailure(stream, cairo_surface_status(page.get()));
}

}  // namespace

ExactPicture PaintExactPicture(FractalSpiralPlan<ConsoleEdition>& plan, int factor,
                               std::uint32_t background) {
  ExactPicture picture;
  picture.factor = factor;
  picture.background = background;
  // Sized before the surface is made, because ExactSurface takes the address of the pixels.
  picture.pixels.assign(std::size_t{kConsoleScreenWidth} * kConsoleScreenHeight, PaletteColour{0});
  ExactSurface surface(picture.pixels);
  DrawConsolePicture(plan, surface);
  return picture;
}

std::string WriteExactPicture(std::FILE* file, FileKind kind, const ExactPicture& picture) {
  if (kind != FileKind::Png)
    return WritePage(file, kind, picture);
  const int factor = picture.factor;
  // Enlarges rows as they are asked for instead of holding the whole output. With factor 3, output
  // row 256 comes from picture row 85, and each of its pixels is written three times, 5760 bytes a
  // row without padding.
  const RowSource rows = [&](int top, int count, std::uint8_t* rgb) {
    for (int row = top; row < top + count; ++row) {
      const PaletteColour* source =
          picture.pixels.data() + std::size_t(row / factor) * kConsoleScreenWidth;
      for (int x = 0; x < kConsoleScreenWidth; ++x) {
        const std::uint32_t colour = ColourOf(picture, source[x]);
        for (int copy = 0; copy < factor; ++copy) {
          *rgb++ = static_cast<std::uint8_t>(colour >> 16);
          *rgb++ = static_cast<std::uint8_t>(colour >> 8);
          *rgb++ = static_cast<std::uint8_t>(colour);
        }
      }
    }
  };
  return WritePng(file, kConsoleScreenWidth * factor, kConsoleScreenHeight * factor, kBandRows,
                  rows);
}

}  // namespace volutrix::render
