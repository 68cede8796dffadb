// SPDX-License-Identifier: MIT
#include "volutrix/render/render_program.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "volutrix/geometry/picture_constants.h"
#include "volutrix/render/exact_picture.h"
#include "volutrix/render/picture_writer.h"
#include "volutrix/render/progress_line.h"
#include "volutrix/render/segment_runs.h"
#include "volutrix/render/staged_file.h"
#include "volutrix/render/vector_picture.h"

namespace volutrix::render {

namespace {

// The pictures of the options one after another: console plans, or vector drawings of either
// edition's.
class RenderedPictures {
 public:
  // Makes both sequences whatever the edition, but only the chosen one is advanced. The options
  // are kept by reference and must outlive this object.
  RenderedPictures(const RenderOptions& options, ProgressLine& progress)
      : options_(options),
        consolePictures_(ConsolePicturesOf(options.picture.seed)),
        windowPictures_(WindowPicturesOf(options.picture)) {
    // The draws say where the generator starts, so the picture number skips nothing here and only
    // serves the output's name.
    if (options.picture.draws) {
      SkipDraws(*options.picture.draws, progress);
      return;
    }
    // Each plan comes from where the one before left the generator, so the earlier plans are made
    // and dropped: for picture 3, two of them.
    for (int earlier = 1; earlier < options.picture.picture; ++earlier)
      SkipPlan();
  }

  FractalSpiralPlan<ConsoleEdition> NextConsolePlan() { return consolePictures_.Next().plan; }

  // Takes the next plan of the edition and draws it into a collector, whose line runs become the
  // picture. Each call moves the sequence on, so it must be called once for each picture, in
  // order.
  VectorPicture NextVector() {
    VectorPicture picture;
    picture.width = options_.picture.width;
    picture.height = options_.picture.height;
    picture.background = options_.background;
    picture.lineWidth = LineWidthFor(picture.width, picture.height);
    if (options_.picture.edition == PictureEdition::Console) {
      auto plan = consolePictures_.Next().plan;
      RunCollector<ConsoleEdition> collector(plan, {0.0f, 0.0f},
                                             ConsoleMapping(picture.width, picture.height));
      DrawConsolePicture(plan, collector);
      picture.runs = collector.TakeRuns();
    } else {
      auto plan = windowPictures_.Next().plan;
      RunCollector<WindowedEdition> collector(plan, WindowCentre(options_.picture),
                                              WindowMapping());
      DrawWindowPicture(plan, WindowBaseRadius(options_.picture), collector);
      picture.runs = collector.TakeRuns();
    }
    return picture;
  }

 private:
  // Skipping draws is the one part of a run that --draws alone makes long (minutes at its
  // largest), so it goes in steps and tells how far it is.
  void SkipDraws(std::uint64_t draws, ProgressLine& progress) {
    constexpr std::uint64_t kWhole = 100;
    // Starts above 100, a value no percentage reaches, so that the first step is told even when it
    // rounds down to 0%.
    std::uint64_t told = kWhole + 1;
    for (std::uint64_t done = 0; done < draws;) {
      const std::uint64_t step = std::min(kDrawsPerProgressStep, draws - done);
      windowPictures_.Skip(step);
      done += step;
      // Multiplied first, since done / draws would be 0 until the end. With the largest number of
      // draws the help allows, 100000000000, the product is 10^13 and fits easily in 64 bits.
      const std::uint64_t percent = done * kWhole / draws;
      // A skip that fits in one step shows nothing, and a longer one shows a line only when the
      // percentage has changed.
      if (draws > kDrawsPerProgressStep && percent != told) {
        progress.Show("skipping the first " + std::to_string(draws) +
                      " draws: " + std::to_string(percent) + "%");
        told = percent;
      }
    }
  }

  void SkipPlan() {
    if (options_.picture.edition == PictureEdition::Console) {
      consolePictures_.Next();
    } else {
      windowPictures_.Next();
    }
  }

  const RenderOptions& options_;
  ConsolePictures consolePictures_;
  WindowPictures windowPictures_;
};

// Why the picture was not written, and with which exit status; an empty text when it was.
struct Outcome {
  std::string why;
  int status = kRendered;
};

// Writes one picture's file into an open file; returns why it failed, or nothing.
using FileWriter = std::function<std::string(std::FILE*)>;

// The picture goes into a staged file, which takes the target's name only on Commit. The status
// tells a file that could not be opened (refused) from one that failed while being written or
// committed.
Outcome WriteOne(const std::string& target, const RenderOptions& options, const FileWriter& write) {
  StagedFile staged(target);
  // A folder that lets no file be made in it is refused like any other unwritable folder.
  if (!staged.failure().empty())
    return {staged.failure(), kRefused};
  std::string failure = write(staged.file());
  // Returns without a Commit, so a half-written picture is not put in the target's place.
  if (!failure.empty())
    return {"cannot write " + target + ": " + failure, kWriteFailed};
  failure = staged.Commit(options.force);
  return {failure, failure.empty() ? kRendered : kWriteFailed};
}

}  // namespace

// Checks every target before the first picture is drawn, so a name that is refused late in a long
// count leaves no earlier pictures behind. After that the pictures are made and written one at a
// time.
int RunRender(const RenderOptions& options, std::FILE* errors, bool showProgress) {
  std::vector<std::string> targets;
  for (int i = 0; i < options.count; ++i) {
    targets.push_back(options.output.For(long{options.picture.picture} + i));
    if (const std::string why = CheckTarget(targets.back(), options.force); !why.empty()) {
      std::fprintf(errors, "volutrix-render: %s\n", why.c_str());
      return kRefused;
    }
  }
  ProgressLine progress(errors, showProgress);
  // Built only after the targets have passed, because its constructor may spend minutes skipping
  // draws.
  RenderedPictures pictures(options, progress);
  for (int i = 0; i < options.count; ++i) {
    if (options.count > 1)
      progress.Show("picture " + std::to_string(i + 1) + " of " + std::to_string(options.count));
    const std::string& target = targets[static_cast<std::size_t>(i)];
    Outcome outcome;
    if (options.style == RenderStyle::Exact) {
      auto plan = pictures.NextConsolePlan();
      // CheckTogether has made both sides the same multiple of 640x480, so the width alone gives
      // the scale: 1280 gives 2.
      const ExactPicture picture =
          PaintExactPicture(plan, options.picture.width / kConsoleScreenWidth, options.background);
      outcome = WriteOne(target, options, [&](std::FILE* file) {
        return WriteExactPicture(file, options.kind, picture);
      });
    } else {
      const VectorPicture picture = pictures.NextVector();
      outcome = WriteOne(target, options, [&](std::FILE* file) {
        return WriteVectorPicture(file, options.kind, picture);
      });
    }
    // The first failure ends the run, and the pictures already written stay. The progress line is
    // ended first so that the message starts on a line of its own.
    if (outcome.status != kRendered) {
      progress.End();
      std::fprintf(errors, "volutrix-render: %s\n", outcome.why.c_str());
      return outcome.status;
    }
  }
  progress.End();
  return kRendered;
}

}  // namespace volutrix::render
