// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstdio>

#include "volutrix/render/render_options.h"

namespace volutrix::render {

// Exit statuses: written; refused before anything was written (bad input, an output that exists,
// a folder that cannot be written); failed while writing.
inline constexpr int kRendered = 0;
inline constexpr int kWriteFailed = 1;
inline constexpr int kRefused = 2;

// The generator's draws skipped between two looks at the progress line: a fraction of a second.
inline constexpr std::uint64_t kDrawsPerProgressStep = std::uint64_t{1} << 24;

// Makes the pictures the options ask for. Complaints go to `errors` in one line each; with
// `showProgress`, a progress line goes there too while more than one picture is made or
// --draws is skipped for longer than one step.
int RunRender(const RenderOptions& options, std::FILE* errors, bool showProgress);

}  // namespace volutrix::render
