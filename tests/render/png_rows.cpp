// SPDX-License-Identifier: MIT
#include "render/png_rows.h"

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>

namespace volutrix::render::testing {

// Walks the chunks after the signature, checks each CRC, joins the IDAT data into one stream and
// inflates it in a single call. A file that cannot be read gives no bytes and so no stream, which
// fails at the inflating.
std::optional<std::vector<unsigned char>> StoredRows(const std::string& path, std::size_t size) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  constexpr std::size_t kSignatureBytes = 8, kLengthBytes = 4, kTypeBytes = 4, kCheckBytes = 4;
  // PNG numbers are big-endian: the bytes 00 00 01 2C make 300.
  const auto word = [&](std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
  };
  std::vector<unsigned char> stream;
  for (std::size_t at = kSignatureBytes; at + kLengthBytes + kTypeBytes <= bytes.size();) {
    const std::size_t length = word(at);
    const std::size_t check = at + kLengthBytes + kTypeBytes + length;
    // The length comes from the file, so it is checked before the CRC reads that far.
    if (check + kCheckBytes > bytes.size())
      return std::nullopt;
    const unsigned char* type = &bytes[at + kLengthBytes];
    const unsigned char* data = type + kTypeBytes;
    if (crc32(0, type, static_cast<uInt>(kTypeBytes + length)) != word(check))
      return std::nullopt;
    if (std::string(type, data) == "IDAT")
      stream.insert(stream.end(), data, data + length);
    at = check + kCheckBytes;
  }
  // With one byte to spare, a stream one byte too long gives a length of size + 1 and fails the
  // comparison.
  std::vector<unsigned char> rows(size + 1);
  uLongf length = rows.size();
  if (uncompress(rows.data(), &length, stream.data(), static_cast<uLong>(stream.size())) != Z_OK ||
      length != size)
    return std::nullopt;
  rows.resize(length);
  return rows;
}

}  // namespace volutrix::render::testing
