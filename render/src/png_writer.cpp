// SPDX-License-Identifier: MIT
#include "volutrix/render/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

namespace volutrix::render {

namespace {

constexpr int kBytesPerPixel = 3;
constexpr unsigned char kBitDepth = 8;
constexpr unsigned char kColourTypeRgb = 2;
constexpr unsigned char kFilterNone = 0;
constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A zlib stream of deflate with a 32 KiB window at the fastest level: its header's two bytes, whose
// check bits make them a multiple of 31.
constexpr std::array<unsigned char, 2> kZlibHeader = {0x78, 0x01};
constexpr int kDeflateLevel = 1;
constexpr int kRawDeflateWindowBits = -15;
constexpr int kDeflateMemoryLevel = 8;
// Rows that one task codes: enough to make a task worth its start, few enough that a band is
// shared out over the machine's cores.
constexpr int kRowsPerTask = 128;
constexpr unsigned kMostTasksAtOnce = 8;
// Bytes beyond the compressor's bound for a sync flush's empty stored block and the last block's
// end.
constexpr uLong kFlushAllowance = 16;

// The rows of one task, coded as raw deflate blocks, each row after its filter byte, and what the
// zlib stream's check needs of them.
struct CodedRows {
  std::vector<unsigned char> bytes;
  uLong adler = 1;
  uLong length = 0;
  bool failed = false;
};

// Pictures are mostly background with thin lines: runs of equal bytes, which run-length coding
// finds at a fraction of the cost of a full search, for files a little larger. Each task's blocks
// end on a byte boundary (a sync flush), and only the picture's last one is marked final, so that
// the tasks' blocks follow one another as one deflate stream.
CodedRows CodeRows(const std::uint8_t* rgb, std::size_t stride, int rows, bool last) {
  CodedRows coded;
  z_stream stream{};
  if (deflateInit2(&stream, kDeflateLevel, Z_DEFLATED, kRawDeflateWindowBits, kDeflateMemoryLevel,
                   Z_RLE) != Z_OK) {
    coded.failed = true;
    return coded;
  }
  const auto input = static_cast<uLong>((stride + 1) * static_cast<std::size_t>(rows));
  coded.bytes.resize(deflateBound(&stream, input) + kFlushAllowance);
  stream.next_out = coded.bytes.data();
  stream.avail_out = static_cast<uInt>(coded.bytes.size());
  unsigned char filter = kFilterNone;
  for (int row = 0; row < rows && !coded.failed; ++row) {
    const std::uint8_t* pixels = rgb + stride * static_cast<std::size_t>(row);
    coded.adler = adler32(coded.adler, &filter, 1);
    coded.adler = adler32(coded.adler, pixels, static_cast<uInt>(stride));
    stream.next_in = &filter;
    stream.avail_in = 1;
    coded.failed = deflate(&stream, Z_NO_FLUSH) != Z_OK;
    stream.next_in = const_cast<std::uint8_t*>(pixels);
    stream.avail_in = static_cast<uInt>(stride);
    coded.failed = coded.failed || deflate(&stream, Z_NO_FLUSH) != Z_OK;
  }
  const int flushed =
      coded.failed ? Z_STREAM_ERROR : deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
  coded.failed = coded.failed || stream.avail_in != 0 || flushed != (last ? Z_STREAM_END : Z_OK);
  coded.bytes.resize(coded.bytes.size() - stream.avail_out);
  coded.length = input;
  deflateEnd(&stream);
  return coded;
}

void PutBigEndian(unsigned char* at, std::uint32_t value) {
  at[0] = static_cast<unsigned char>(value >> 24);
  at[1] = static_cast<unsigned char>(value >> 16);
  at[2] = static_cast<unsigned char>(value >> 8);
  at[3] = static_cast<unsigned char>(value);
}

// Writes one chunk: its length, its type, its data and the check over type and data.
bool WriteChunk(std::FILE* file, const char (&type)[5], const unsigned char* data,
                std::size_t length) {
  unsigned char head[8];
  PutBigEndian(head, static_cast<std::uint32_t>(length));
  std::memcpy(head + 4, type, 4);
  uLong check = crc32(0, head + 4, 4);
  if (length > 0)
    check = crc32(check, data, static_cast<uInt>(length));
  unsigned char tail[4];
  PutBigEndian(tail, static_cast<std::uint32_t>(check));
  return std::fwrite(head, 1, sizeof head, file) == sizeof head &&
         (length == 0 || std::fwrite(data, 1, length, file) == length) &&
         std::fwrite(tail, 1, sizeof tail, file) == sizeof tail;
}

std::string WriteFailure() {
  return std::string("cannot write the PNG: ") + std::strerror(errno);
}

}  // namespace

std::string WritePng(std::FILE* file, int width, int height, int bandRows,
                     const RowSource& source) {
  const std::size_t stride = static_cast<std::size_t>(width) * kBytesPerPixel;
  std::vector<std::uint8_t> band(stride * static_cast<std::size_t>(bandRows));

  unsigned char header[13];
  PutBigEndian(header, static_cast<std::uint32_t>(width));
  PutBigEndian(header + 4, static_cast<std::uint32_t>(height));
  header[8] = kBitDepth;
  header[9] = kColourTypeRgb;
  header[10] = 0;  // deflate
  header[11] = 0;  // the adaptive filters, of which every row takes None
  header[12] = 0;  // not interlaced
  if (std::fwrite(kSignature.data(), 1, kSignature.size(), file) != kSignature.size() ||
      !WriteChunk(file, "IHDR", header, sizeof header) ||
      !WriteChunk(file, "IDAT", kZlibHeader.data(), kZlibHeader.size()))
    return WriteFailure();

  const unsigned tasksAtOnce =
      std::clamp(std::thread::hardware_concurrency(), 1u, kMostTasksAtOnce);
  uLong adler = 1;
  for (int top = 0; top < height; top += bandRows) {
    const int rows = std::min(bandRows, height - top);
    source(top, rows, band.data());
    // The band's rows are coded side by side and written in their order.
    for (int first = 0; first < rows;) {
      std::vector<std::future<CodedRows>> tasks;
      for (unsigned task = 0; task < tasksAtOnce && first < rows; ++task) {
        const int count = std::min(kRowsPerTask, rows - first);
        const bool last = top + first + count == height;
        tasks.push_back(std::async(std::launch::async, CodeRows,
                                   band.data() + stride * static_cast<std::size_t>(first), stride,
                                   count, last));
        first += count;
      }
      for (auto& task : tasks) {
        const CodedRows coded = task.get();
        if (coded.failed)
          return "cannot write the PNG: the compressor failed";
        if (!WriteChunk(file, "IDAT", coded.bytes.data(), coded.bytes.size()))
          return WriteFailure();
        adler = adler32_combine(adler, coded.adler, static_cast<z_off_t>(coded.length));
      }
    }
  }
  unsigned char check[4];
  PutBigEndian(check, static_cast<std::uint32_t>(adler));
  if (!WriteChunk(file, "IDAT", check, sizeof check) || !WriteChunk(file, "IEND", nullptr, 0))
    return WriteFailure();
  return {};
}

}  // namespace volutrix::render
