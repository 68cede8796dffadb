// SPDX-License-Identifier: MIT
#include "render/picture_runs.h"

namespace volutrix::render::testing {

// Draws the first picture of the seed into a collector instead of onto a surface, through the
// edition's own plan, mapping and drawing routine, and hands back the runs gathered.
std::vector<SegmentRun> RunsOf(const PictureSettings& settings) {
  if (settings.edition == PictureEdition::Console) {
    auto plan = ConsolePicturesOf(settings.seed).Next().plan;
    RunCollector<ConsoleEdition> collector(plan, {0.0f, 0.0f},
                                           ConsoleMapping(settings.width, settings.height));
    DrawConsolePicture(plan, collector);
    return collector.TakeRuns();
  }
  auto plan = WindowPicturesOf(settings).Next().plan;
  // The output size arrives here through the centre and the base radius, not through the mapping.
  RunCollector<WindowedEdition> collector(plan, WindowCentre(settings), WindowMapping());
  DrawWindowPicture(plan, WindowBaseRadius(settings), collector);
  return collector.TakeRuns();
}

}  // namespace volutrix::render::testing
