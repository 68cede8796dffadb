// SPDX-License-Identifier: MIT
#include "volutrix/render/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <vector>

namespace volutrix::render {

namespace {

constexpr int kBytesPerPixel = 3;
constexpr int kBitDepth = 8;

// Where libpng's error text is kept before it jumps back out.
struct PngFailure {
  std::string reason;
};

void OnPngError(png_structp png, png_const_charp message) {
  static_cast<PngFailure*>(png_get_error_ptr(png))->reason = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump, so nothing with a destructor may live in this frame
// between the jump's set-up and its landing: the band buffer and the source belong to the caller.
bool WriteRows(png_structp png, png_infop info, int width, int height, int bandRows,
               std::uint8_t* band, const RowSource& source) {
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               kBitDepth, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Pictures are mostly background with thin lines: runs of equal bytes, which run-length coding
  // after the Sub filter finds at a fraction of the cost of a full search, for files a little
  // larger.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_RLE);
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(width) * kBytesPerPixel;
  for (int top = 0; top < height; top += bandRows) {
    const int rows = height - top < bandRows ? height - top : bandRows;
    source(top, rows, band);
    for (int row = 0; row < rows; ++row)
      png_write_row(png, band + static_cast<std::size_t>(row) * stride);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

std::string WritePng(std::FILE* file, int width, int height, int bandRows,
                     const RowSource& source) {
  PngFailure failure;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
  if (png == nullptr)
    return "cannot start the PNG encoder";
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return "cannot start the PNG encoder";
  }
  png_init_io(png, file);
  std::vector<std::uint8_t> band(static_cast<std::size_t>(width) * kBytesPerPixel *
                                 static_cast<std::size_t>(bandRows));
  const bool written = WriteRows(png, info, width, height, bandRows, band.data(), source);
  png_destroy_write_struct(&png, &info);
  return written ? std::string() : "cannot write the PNG: " + failure.reason;
}

}  // namespace volutrix::render
