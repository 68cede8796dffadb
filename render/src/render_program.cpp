// SPDX-License-Identifier: MIT
#include "volutrix/render/render_program.h"

#include <string>
#include <vector>

#include "volutrix/render/picture_writer.h"
#include "volutrix/render/segment_runs.h"
#include "volutrix/render/staged_file.h"
#include "volutrix/render/vector_picture.h"

namespace volutrix::render {

namespace {

// The pictures of the options one after another, each as the runs of its vector drawing.
class VectorPictures {
 public:
  explicit VectorPictures(const RenderOptions& options)
      : options_(options),
        consolePlans_(ConsolePlansOf(options.picture.seed)),
        windowPlans_(WindowPlansOf(options.picture)) {
    for (int earlier = 1; earlier < options.picture.picture; ++earlier)
      SkipPlan();
  }

  VectorPicture Next() {
    VectorPicture picture;
    picture.width = options_.picture.width;
    picture.height = options_.picture.height;
    picture.background = options_.background;
    picture.lineWidth = LineWidthFor(picture.width, picture.height);
    if (options_.picture.edition == PictureEdition::Console) {
      auto plan = consolePlans_.Next();
      RunCollector<ConsoleEdition> collector(plan, {0.0f, 0.0f},
                                             ConsoleMapping(picture.width, picture.height));
      DrawConsolePicture(plan, collector);
      picture.runs = collector.TakeRuns();
    } else {
      auto plan = windowPlans_.Next();
      RunCollector<WindowedEdition> collector(plan, WindowCentre(options_.picture),
                                              WindowMapping());
      DrawWindowPicture(plan, WindowBaseRadius(options_.picture), collector);
      picture.runs = collector.TakeRuns();
    }
    return picture;
  }

 private:
  void SkipPlan() {
    if (options_.picture.edition == PictureEdition::Console) {
      consolePlans_.Next();
    } else {
      windowPlans_.Next();
    }
  }

  const RenderOptions& options_;
  ConsolePlans consolePlans_;
  WindowPlans windowPlans_;
};

// Why the picture was not written, and with which exit status; an empty text when it was.
struct Outcome {
  std::string why;
  int status = kRendered;
};

Outcome WriteOne(const std::string& target, const RenderOptions& options,
                 const VectorPicture& picture) {
  StagedFile staged(target);
  // A folder that lets no file be made in it is refused like any other unwritable folder.
  if (!staged.failure().empty())
    return {staged.failure(), kRefused};
  std::string failure = WriteVectorPicture(staged.file(), options.kind, picture);
  if (!failure.empty())
    return {"cannot write " + target + ": " + failure, kWriteFailed};
  failure = staged.Commit(options.force);
  return {failure, failure.empty() ? kRendered : kWriteFailed};
}

}  // namespace

int RunRender(const RenderOptions& options, std::FILE* errors, bool showProgress) {
  std::vector<std::string> targets;
  for (int i = 0; i < options.count; ++i) {
    targets.push_back(options.output.For(long{options.picture.picture} + i));
    if (const std::string why = CheckTarget(targets.back(), options.force); !why.empty()) {
      std::fprintf(errors, "volutrix-render: %s\n", why.c_str());
      return kRefused;
    }
  }
  const bool progress = showProgress && options.count > 1;
  VectorPictures pictures(options);
  for (int i = 0; i < options.count; ++i) {
    if (progress)
      std::fprintf(errors, "\rvolutrix-render: picture %d of %d", i + 1, options.count);
    const Outcome outcome =
        WriteOne(targets[static_cast<std::size_t>(i)], options, pictures.Next());
    if (outcome.status != kRendered) {
      std::fprintf(errors, "%svolutrix-render: %s\n", progress ? "\n" : "", outcome.why.c_str());
      return outcome.status;
    }
  }
  if (progress)
    std::fprintf(errors, "\n");
  return kRendered;
}

}  // namespace volutrix::render
