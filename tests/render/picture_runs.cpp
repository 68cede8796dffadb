// SPDX-License-Identifier: MIT
#include "render/picture_runs.h"

namespace volutrix::render::testing {

std::vector<SegmentRun> RunsOf(const PictureSettings& settings) {
  if (settings.edition == PictureEdition::Console) {
    auto plan = ConsolePlansOf(settings.seed).Next();
    RunCollector<ConsoleEdition> collector(plan, {0.0f, 0.0f},
                                           ConsoleMapping(settings.width, settings.height));
    DrawConsolePicture(plan, collector);
    return collector.TakeRuns();
  }
  auto plan = WindowPlansOf(settings).Next();
  RunCollector<WindowedEdition> collector(plan, WindowCentre(settings), WindowMapping());
  DrawWindowPicture(plan, WindowBaseRadius(settings), collector);
  return collector.TakeRuns();
}

}  // namespace volutrix::render::testing
