// SPDX-License-Identifier: MIT
// The PNG writer's files read back as the very rows it was given: through Cairo's own PNG reader,
// and through zlib with every check the file carries.
#include "volutrix/render/png_writer.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "render/png_rows.h"

namespace volutrix::render {
namespace {

using testing::StoredRows;

constexpr int kBytesPerPixel = 3;
constexpr std::uint32_t kRgbMask = 0xFFFFFF;
constexpr int kRedShift = 16;
constexpr int kGreenShift = 8;
// Mostly background, as the pictures are: every third row a run of one colour.
constexpr int kBackgroundRowEvery = 3;
constexpr std::uint32_t kBackground = 0x102030;
// Steps that give each column and each row of the cases a colour of its own.
constexpr std::uint32_t kColumnStep = 0x010203;
constexpr std::uint32_t kRowStep = 0x302010;

// A colour of its own for most pixels, so that a row or a band out of place shows.
std::uint32_t Pattern(int x, int y) {
  if (y % kBackgroundRowEvery == 0)
    return kBackground;
  return (static_cast<std::uint32_t>(x) * kColumnStep + static_cast<std::uint32_t>(y) * kRowStep) &
         kRgbMask;
}

// A file of the test's own, gone at the end.
class TempFile {
 public:
  TempFile() : path_(::testing::TempDir() + "png-writer-XXXXXX") {
    const int descriptor = ::mkstemp(path_.data());
    if (descriptor >= 0)
      ::close(descriptor);
  }
  ~TempFile() { std::remove(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct PngCase {
  const char* name;
  int width;
  int height;
  int bandRows;
  friend void PrintTo(const PngCase& c, std::ostream* out) { *out << c.name; }
};

class PngWriterRoundTrip : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngWriterRoundTrip, ReadsBackAsTheRowsGivenAskedForBandByBandFromTheTop) {
  const PngCase& c = GetParam();
  const std::size_t stride = static_cast<std::size_t>(c.width) * kBytesPerPixel;
  std::vector<unsigned char> picture, stored;
  for (int y = 0; y < c.height; ++y) {
    stored.push_back(0);  // the row's filter: none
    for (int x = 0; x < c.width; ++x) {
      const std::uint32_t colour = Pattern(x, y);
      for (const int shift : {kRedShift, kGreenShift, 0})
        picture.push_back(static_cast<unsigned char>(colour >> shift));
    }
    stored.insert(stored.end(), picture.end() - static_cast<std::ptrdiff_t>(stride), picture.end());
  }
  std::vector<int> tops;
  const RowSource source = [&](int top, int rows, std::uint8_t* rgb) {
    tops.push_back(top);
    EXPECT_LE(rows, c.bandRows);
    std::copy_n(
        picture.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(top)),
        stride * static_cast<std::size_t>(rows), rgb);
  };
  TempFile file;
  std::FILE* out = std::fopen(file.path().c_str(), "wb");
  ASSERT_NE(out, nullptr);
  const std::string failure = WritePng(out, c.width, c.height, c.bandRows, source);
  ASSERT_EQ(std::fclose(out), 0);
  ASSERT_EQ(failure, "");

  std::vector<int> expectedTops;
  for (int top = 0; top < c.height; top += c.bandRows)
    expectedTops.push_back(top);
  EXPECT_EQ(tops, expectedTops);
  EXPECT_EQ(StoredRows(file.path(), stored.size()), stored);

  const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> read(
      cairo_image_surface_create_from_png(file.path().c_str()), cairo_surface_destroy);
  ASSERT_EQ(cairo_surface_status(read.get()), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(read.get()), c.width);
  ASSERT_EQ(cairo_image_surface_get_height(read.get()), c.height);
  cairo_surface_flush(read.get());
  const unsigned char* data = cairo_image_surface_get_data(read.get());
  const auto readStride = static_cast<std::size_t>(cairo_image_surface_get_stride(read.get()));
  int wrong = 0;
  for (int y = 0; y < c.height; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * readStride);
    for (int x = 0; x < c.width; ++x) {
      if ((row[x] & kRgbMask) != Pattern(x, y) && wrong++ == 0)
        ADD_FAILURE() << "first wrong pixel at " << x << "," << y;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// The rows are coded in tasks of 128, a few at a time: bands that end inside a task's rows, that
// hold more tasks than run at once, and a picture whose last task is full.
INSTANTIATE_TEST_SUITE_P(Sizes, PngWriterRoundTrip,
                         ::testing::Values(PngCase{"OnePixel", 1, 1, 1},
                                           PngCase{"BandsEndingInsideATask", 5, 300, 200},
                                           PngCase{"MoreTasksInABandThanRunAtOnce", 3, 1300, 2000},
                                           PngCase{"WholeTasksOnly", 4, 256, 128}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PngWriter, SaysWhyWhenTheFileCannotBeWritten) {
  TempFile file;
  std::FILE* readOnly = std::fopen(file.path().c_str(), "rb");
  ASSERT_NE(readOnly, nullptr);
  constexpr int kSide = 2;
  const std::string failure = WritePng(
      readOnly, kSide, kSide, kSide,
      [](int, int rows, std::uint8_t* rgb) { std::fill_n(rgb, rows * kSide * kBytesPerPixel, 0); });
  std::fclose(readOnly);
  EXPECT_EQ(failure.rfind("cannot write the PNG: ", 0), 0u) << failure;
}

}  // namespace
}  // namespace volutrix::render
