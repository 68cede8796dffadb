// SPDX-License-Identifier: MIT
#include "volutrix/render/picture_writer.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "volutrix/render/cairo_file_stream.h"
#include "volutrix/render/png_writer.h"

namespace volutrix::render {

namespace {

// A PNG is painted in bands of about this many bytes, so that a poster-sized picture never needs
// its whole image in memory at once.
constexpr std::size_t kBandBytes = std::size_t{64} << 20;
// An RGB24 image of Cairo still takes a 32-bit word for each pixel, with the top byte unused,
// while the PNG rows take three bytes.
constexpr int kImageBytesPerPixel = 4;
constexpr int kRgbBytesPerPixel = 3;
// Cairo makes no image surface longer than this a side, one pixel short of the widest picture:
// a band of a wider picture is painted in tiles side by side.
constexpr int kLongestSurfaceSide = 32767;

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};
using SurfaceHandle = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextHandle = std::unique_ptr<cairo_t, ContextDeleter>;

std::string CairoFailure(cairo_status_t status) {
  return std::string("cannot draw the picture: ") + cairo_status_to_string(status);
}

std::string WritePngPicture(std::FILE* file, const VectorPicture& picture) {
  const int tileWidth = std::min(picture.width, kLongestSurfaceSide);
  const std::size_t rowBytes = static_cast<std::size_t>(tileWidth) * kImageBytesPerPixel;
  // As many rows as fit in the band's bytes, but at least one and no more than the picture or a
  // surface can hold. At 1920x1080 a row is 7680 bytes, so 8738 rows would fit and the clamp gives
  // 1080. At a width of 32768 the tile row is 131068 bytes and the band gets 512 rows.
  const int bandRows = static_cast<int>(std::clamp<std::size_t>(
      kBandBytes / rowBytes, 1, std::size_t(std::min(picture.height, kLongestSurfaceSide))));
  SurfaceHandle band(cairo_image_surface_create(CAIRO_FORMAT_RGB24, tileWidth, bandRows));
  if (const auto status = cairo_surface_status(band.get()); status != CAIRO_STATUS_SUCCESS)
    return CairoFailure(status);
  ContextHandle cairo(cairo_create(band.get()));
  // Fills full-width RGB rows from a surface that may be narrower. The one surface is reused for
  // each tile, so a tile's pixels must be copied out before the next is painted.
  const RowSource paintBand = [&](int top, int rows, std::uint8_t* rgb) {
    const std::size_t rgbStride = std::size_t(picture.width) * kRgbBytesPerPixel;
    for (int left = 0; left < picture.width; left += tileWidth) {
      cairo_save(cairo.get());
      // Moves picture column left onto surface column 0. The save and restore around it keep the
      // shifts from adding up. At a width of 32768 the second tile starts at 32767 and gives one
      // column.
      cairo_translate(cairo.get(), -left, 0);
      PaintVectorPicture(cairo.get(), picture, top, rows);
      cairo_restore(cairo.get());
      // Cairo may hold drawing back, so it must be flushed before the pixels are read directly.
      cairo_surface_flush(band.get());
      const unsigned char* data = cairo_image_surface_get_data(band.get());
      const int stride = cairo_image_surface_get_stride(band.get());
      const int columns = std::min(tileWidth, picture.width - left);
      for (int row = 0; row < rows; ++row) {
        const auto* pixels =
            reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t{row} * stride);
        std::uint8_t* out =
            rgb + rgbStride * std::size_t(row) + std::size_t(left) * kRgbBytesPerPixel;
        for (int x = 0; x < columns; ++x) {
          // Read as a whole word, red is in bits 16 to 23 whatever the machine's byte order, so
          // the shifts give R, G, B everywhere.
          const std::uint32_t pixel = pixels[x];
          *out++ = static_cast<std::uint8_t>(pixel >> 16);
          *out++ = static_cast<std::uint8_t>(pixel >> 8);
          *out++ = static_cast<std::uint8_t>(pixel);
        }
      }
    }
  };
  std::string failure = WritePng(file, picture.width, picture.height, bandRows, paintBand);
  // A Cairo context keeps its first error, so one check after the last band covers them all. A
  // failure of the PNG writer is told first.
  if (failure.empty()) {
    if (const auto status = cairo_status(cairo.get()); status != CAIRO_STATUS_SUCCESS)
      return CairoFailure(status);
  }
  return failure;
}

std::string WritePagePicture(std::FILE* file, FileKind kind, const VectorPicture& picture) {
  // Declared before the surface so that it outlives it: the surface holds its address and writes
  // through it.
  CairoFileStream stream{file};
  SurfaceHandle page(kind == FileKind::Svg
                         ? cairo_svg_surface_create_for_stream(WriteToCairoFileStream, &stream,
                                                               picture.width, picture.height)
                         : cairo_pdf_surface_create_for_stream(WriteToCairoFileStream, &stream,
                                                               picture.width, picture.height));
  // Makes one unit of the SVG one pixel, so that its stated size matches the picture's.
  if (kind == FileKind::Svg)
    cairo_svg_surface_set_document_unit(page.get(), CAIRO_SVG_UNIT_PX);
  {
    ContextHandle cairo(cairo_create(page.get()));
    PaintVectorPicture(cairo.get(), picture, 0, picture.height);
    if (const auto status = cairo_status(cairo.get()); status != CAIRO_STATUS_SUCCESS)
      return PageFailure(stream, status);
  }
  // Finishing writes out what the surface still holds, so the status is asked for only afterwards.
  // The block above has already released the context.
  cairo_surface_finish(page.get());
  return PageFailure(stream, cairo_surface_status(page.get()));
}

}  // namespace

std::optional<FileKind> KindOfName(std::string_view name) {
  constexpr std::array<std::pair<std::string_view, FileKind>, 3> kExtensions = {{
      {".png", FileKind::Png},
      {".svg", FileKind::Svg},
      {".pdf", FileKind::Pdf},
  }};
  for (const auto& [extension, kind] : kExtensions) {
    // A name that is nothing but an extension, such as ".png", is no picture name.
    if (name.size() <= extension.size())
      continue;
    const std::string_view end = name.substr(name.size() - extension.size());
    // Only the name's letters are lowered, so the table's extensions must be in lower case.
    // "Spiral.PNG" matches ".png".
    if (std::equal(end.begin(), end.end(), extension.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == b;
        })) {
      return kind;
    }
  }
  return std::nullopt;
}

std::string WriteVectorPicture(std::FILE* file, FileKind kind, const VectorPicture& picture) {
  return kind == FileKind::Png ? WritePngPicture(file, picture)
                               : WritePagePicture(file, kind, picture);
}

}  // namespace volutrix::render
