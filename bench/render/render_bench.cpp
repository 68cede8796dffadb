// SPDX-License-Identifier: MIT
// What a wallpaper costs: a 3840x2160 PNG of a console picture against painting the same segments
// into memory alone, side by side in one run; and the resident memory of the real program writing
// a 16384x16384 PNG against the same program writing a small one.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/figures.h"
#include "support/ratio_reporter.h"
#include "volutrix/render/picture_source.h"
#include "volutrix/render/picture_writer.h"
#include "volutrix/render/segment_runs.h"
#include "volutrix/render/vector_picture.h"

namespace volutrix::render {
namespace {

// Times two ways of rendering one shared picture within this process, then measures memory in
// child processes. The picture is recorded once as runs, and both benchmarks replay it, so their
// times differ only by what is done with the same input. The time ratio is taken from the reporter
// after the benchmarks have run; the memory figures come from separate launches of the render
// program and need nothing from the reporter.
constexpr int kWallpaperWidth = 3840;
constexpr int kWallpaperHeight = 2160;
constexpr std::uint32_t kSeed = 4;
constexpr double kMostPngTimeRatio = 1.5;
constexpr double kMostPosterMegabytes = 1200;
// getrusage counts in kibibytes; the target is in megabytes of 10^6 bytes.
constexpr double kKibibytesPerMegabyte = 1e6 / 1024;
constexpr const char* kPosterSize = "16384x16384";
constexpr const char* kSmallSize = "64x48";

VectorPicture Wallpaper() {
  VectorPicture picture;
  picture.width = kWallpaperWidth;
  picture.height = kWallpaperHeight;
  picture.lineWidth = LineWidthFor(picture.width, picture.height);
  auto plan = ConsolePicturesOf(kSeed).Next().plan;
  RunCollector<ConsoleEdition> collector(plan, {0.0f, 0.0f},
                                         ConsoleMapping(picture.width, picture.height));
  DrawConsolePicture(plan, collector);
  picture.runs = collector.TakeRuns();
  return picture;
}

// Built on the first call and kept until the program ends. Both benchmarks call this before their
// timed loop, so planning and collecting the runs never count towards a measured time.
const VectorPicture& TheWallpaper() {
  static const VectorPicture picture = Wallpaper();
  return picture;
}

void WallpaperIntoMemory(benchmark::State& state) {
  const VectorPicture& picture = TheWallpaper();
  // The image and its context are made once, outside the loop, so allocating the pixels is not
  // timed; each iteration paints over the last one.
  cairo_surface_t* image =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
  cairo_t* cairo = cairo_create(image);
  for (auto _ : state) {
    PaintVectorPicture(cairo, picture, 0, picture.height);
    // Cairo may hold back drawing until a flush, which is also required before the pixel data is
    // read directly.
    cairo_surface_flush(image);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(image));
  }
  cairo_destroy(cairo);
  cairo_surface_destroy(image);
}

void WallpaperAsPng(benchmark::State& state) {
  const VectorPicture& picture = TheWallpaper();
  std::FILE* file = std::tmpfile();
  for (auto _ : state) {
    // Each iteration overwrites the file from its start; without this the file would grow by a
    // whole PNG every time.
    std::rewind(file);
    const std::string failure = WriteVectorPicture(file, FileKind::Png, picture);
    if (!failure.empty())
      state.SkipWithError(failure.c_str());
  }
  std::fclose(file);
}

BENCHMARK(WallpaperIntoMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(WallpaperAsPng)->Unit(benchmark::kMillisecond);

// The peak resident memory, in kilobytes, of the real program writing a console picture of this
// size; negative when it could not be run.
double PeakKilobytesRendering(const char* size) {
  char output[] = "/tmp/volutrix-render-bench-XXXXXX.png";
  // Replaces the six X's in place, hence the writable array; 4 is the length of the ".png" suffix
  // that follows them.
  const int descriptor = mkstemps(output, 4);
  if (descriptor < 0)
    return -1;
  close(descriptor);
  std::vector<std::string> arguments = {VOLUTRIX_RENDER_PROGRAM,
                                        "--seed",
                                        std::to_string(kSeed),
                                        "--size",
                                        size,
                                        "--force",
                                        "--output",
                                        output};
  // These pointers lead into the strings of arguments, which must therefore stay unchanged until
  // the child has been started.
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (auto& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  // Stays negative unless the child starts, is waited for and exits with status 0.
  double peak = -1;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this child alone. The total for all children would keep the largest
    // peak so far, and the small picture, run after the poster, would then show the poster's
    // memory.
    if (wait4(child, &status, 0, &usage) == child && WIFEXITED(status) &&
        WEXITSTATUS(status) == 0) {
      peak = double(usage.ru_maxrss);
    }
  }
  unlink(output);
  return peak;
}

void ReportPngTime(const bench::RatioReporter& reporter) {
  // The keys are the names of the registered functions, so renaming one means changing it here
  // too. When a filter leaves either out, no ratio is reported.
  const auto png = reporter.realTime.find("WallpaperAsPng");
  const auto memory = reporter.realTime.find("WallpaperIntoMemory");
  if (png == reporter.realTime.end() || memory == reporter.realTime.end())
    return;
  bench::ReportFigure("render, 3840x2160 PNG: time / painting into memory",
                      png->second / memory->second, bench::Bound::AtMost, kMostPngTimeRatio);
}

void ReportPosterMemory() {
  const double poster = PeakKilobytesRendering(kPosterSize);
  const double small = PeakKilobytesRendering(kSmallSize);
  // A peak of 1171875 KiB divided by 976.5625 gives 1200 MB, exactly the target. A failed run is
  // passed on as -1, the mark of a figure that could not be measured.
  bench::ReportFigure("render, 16384x16384 PNG: peak resident MB",
                      poster < 0 ? -1 : poster / kKibibytesPerMegabyte, bench::Bound::AtMost,
                      kMostPosterMegabytes);
  // Both peaks are in the same unit, so the ratio needs no conversion. It is only printed and does
  // not go through ReportFigure.
  if (poster > 0 && small > 0) {
    std::printf("render, 16384x16384 PNG: peak resident / a 64x48 one's: %.1f\n", poster / small);
  }
}

}  // namespace
}  // namespace volutrix::render

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  volutrix::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  volutrix::render::ReportPngTime(reporter);
  // Not a registered benchmark, so it runs whatever filter the command line gives.
  volutrix::render::ReportPosterMemory();
  benchmark::Shutdown();
  return 0;
}
