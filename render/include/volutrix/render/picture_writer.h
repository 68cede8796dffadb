// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "volutrix/render/vector_picture.h"

namespace volutrix::render {

enum class FileKind { Png, Svg, Pdf };

// The kind an output's name asks for by its extension, in any case; none for another extension.
std::optional<FileKind> KindOfName(std::string_view name);

// Writes the picture to `file` as `kind`. Returns an empty text, or why it failed.
std::string WriteVectorPicture(std::FILE* file, FileKind kind, const VectorPicture& picture);

}  // namespace volutrix::render
