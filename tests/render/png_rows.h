// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace volutrix::render::testing {

// The rows of the PNG at `path` as its chunks hold them, each after its filter byte, `size`
// bytes in all, when every chunk's check holds and its zlib stream is whole, its own check
// included (which a reader that stops at the last row never looks at); nothing otherwise. It
// reads any size, where Cairo's reader stops at 32767 pixels a side.
std::optional<std::vector<unsigned char>> StoredRows(const std::string& path, std::size_t size);

}  // namespace volutrix::render::testing
