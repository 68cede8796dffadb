// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace volutrix::render {

// Fills `rows` rows of 8-bit RGB, starting at row `top`, into `rgb` (width·3 bytes a row).
using RowSource = std::function<void(int top, int rows, std::uint8_t* rgb)>;

// Writes a width×height RGB PNG to `file`, asking `source` for bands of at most `bandRows` rows
// from the top down, so that only one band is ever held. Returns an empty text, or why it failed.
std::string WritePng(std::FILE* file, int width, int height, int bandRows, const RowSource& source);

}  // namespace volutrix::render
