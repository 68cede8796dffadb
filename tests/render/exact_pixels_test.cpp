// SPDX-License-Identifier: MIT
// The exact style paints what corvenal shows: the real program flow on the real SDL backend,
// headless, seeded as --seed seeds it, against the renderer's picture of the same seed and number.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform_console/sdl_test_environment.h"
#include "support/forwarding_console_services.h"
#include "volutrix/console/console_program.h"
#include "volutrix/console/console_texts.h"
#include "volutrix/geometry/picture_constants.h"
#include "volutrix/platform/console/console_probe.h"
#include "volutrix/render/exact_picture.h"
#include "volutrix/render/picture_source.h"

namespace volutrix::render {
namespace {

// The real services, seen through a layer that keeps the screen as it stands when picture
// `picture` is complete: at the clearing that begins the picture after it, which then ends the
// program.
class PictureTaker final : public testing::ForwardingConsoleServices<ConsoleMachine> {
 public:
  PictureTaker(ConsoleMachine& services, int picture)
      : ForwardingConsoleServices(services), clearsToTake_(picture + 2) {}

  void ClearScreen() override {
    // The first clearing comes before the logical window is set, one more begins every picture.
    if (++clears_ == clearsToTake_) {
      const auto& pixels = ConsoleProbe(services_).screen().pixels();
      taken.assign(pixels.begin(), pixels.end());
      services_.EndProgram();
    }
    services_.ClearScreen();
  }

  std::vector<PaletteColour> taken;

 private:
  int clears_ = 0;
  const int clearsToTake_;
};

struct Shown {
  std::uint32_t seed;
  int picture;
};

class ExactPixels : public ::testing::TestWithParam<Shown> {};

TEST_P(ExactPixels, AreCorvenalsFramebufferForTheSameSeedAndPicture) {
  testing::UseHeadlessSdl();
  auto opened = testing::OpenSdlConsoleForTests();
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<ConsoleMachine>>(opened));
  auto& sdl = *std::get<std::unique_ptr<ConsoleMachine>>(opened);
  PictureTaker taker(sdl, GetParam().picture);
  PictureSeeds seeds;
  seeds.seed = GetParam().seed;
  try {
    RunConsoleProgram(taker, TextsOf<ConsoleLanguage::English>(), ConsoleStart::StraightToPictures,
                      seeds);
  } catch (const ProgramEnd&) {
  }
  ASSERT_EQ(taker.taken.size(), std::size_t{kConsoleScreenWidth} * kConsoleScreenHeight);

  auto plan = ConsolePicturesOf(GetParam().seed).Picture(GetParam().picture).plan;
  const ExactPicture painted = PaintExactPicture(plan, 1, 0);

  EXPECT_GT(std::count_if(painted.pixels.begin(), painted.pixels.end(),
                          [](PaletteColour c) { return c != 0; }),
            1000);
  const auto differing =
      std::mismatch(painted.pixels.begin(), painted.pixels.end(), taker.taken.begin());
  EXPECT_EQ(differing.first, painted.pixels.end())
      << "first difference at pixel " << (differing.first - painted.pixels.begin());
}

INSTANTIATE_TEST_SUITE_P(Cases, ExactPixels,
                         ::testing::Values(Shown{42, 1}, Shown{7, 2}, Shown{4294967295u, 1}),
                         [](const auto& test) {
                           return "Seed" + std::to_string(test.param.seed) + "Picture" +
                                  std::to_string(test.param.picture);
                         });

}  // namespace
}  // namespace volutrix::render
