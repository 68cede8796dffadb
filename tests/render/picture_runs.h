// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "volutrix/render/picture_source.h"
#include "volutrix/render/segment_runs.h"

namespace volutrix::render::testing {

// The runs the renderer strokes for the first picture of the settings' seed, in output pixels.
std::vector<SegmentRun> RunsOf(const PictureSettings& settings);

}  // namespace volutrix::render::testing
