// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>

#include "volutrix/render/render_options.h"

namespace volutrix::render {

// Exit statuses: written; refused before anything was written (bad input, an output that exists,
// a folder that cannot be written); failed while writing.
inline constexpr int kRendered = 0;
inline constexpr int kWriteFailed = 1;
inline constexpr int kRefused = 2;

// Makes the pictures the options ask for. Complaints go to `errors` in one line each; a progress
// line goes there too when `showProgress` and more than one picture is made.
int RunRender(const RenderOptions& options, std::FILE* errors, bool showProgress);

}  // namespace volutrix::render
