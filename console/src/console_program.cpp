// SPDX-License-Identifier: MIT
#include "volutrix/console/console_program.h"

#include <cmath>
#include <string>

#include "volutrix/console/console_surface.h"
#include "volutrix/console/title_screen.h"
#include "volutrix/geometry/console_random.h"
#include "volutrix/geometry/fractal_spiral_drawing.h"
#include "volutrix/geometry/picture_constants.h"
#include "volutrix/geometry/picture_sequence.h"
#include "volutrix/geometry/plan_settings.h"

namespace volutrix {

namespace {

// Without waiting, a complete picture stays this long (or until a key press) before the next.
constexpr int kPicturePauseSeconds = 1;
// PauseSeconds(0) waits for a key press only.
constexpr int kUntilKeyPress = 0;

const std::string kEnterKeyText(1, '\r');

using ProgramPictures = PictureSequence<ConsoleEdition, SeededRandom<std::uint32_t>&>;

class PictureLoop {
 public:
  PictureLoop(ConsoleServices& services, const ConsoleTexts& texts, ProgramPictures& pictures,
              std::uint32_t seed, LineSink* seedLines, const PicturePace& pace)
      : services_(services),
        texts_(texts),
        pictures_(pictures),
        seed_(seed),
        seedLines_(seedLines),
        pace_(pace),
        surface_(services) {}

  [[noreturn]] void Run() {
    for (;;)
      DrawPicture();
  }

 private:
  // One picture, from the cleared screen to its end: complete, or abandoned at a key. The plan and
  // its drawing are dropped when it returns.
  void DrawPicture() {
    services_.ClearScreen();
    auto picture = pictures_.Next();
    if (seedLines_ != nullptr)
      seedLines_->WriteLine("picture " + std::to_string(picture.number) + " seed " +
                            std::to_string(seed_));
    auto drawing = StartDrawing(picture.plan, kConsoleThreshold, surface_);
    for (;;) {
      const bool complete = MeasureStep(drawing);
      if (complete) {
        if (!waitAfterPicture_) {
          // A key pressed during the pause stays pending for the next picture's first step.
          if (pace_.lingerSeconds)
            services_.WaitSeconds(*pace_.lingerSeconds);
          else
            services_.PauseSeconds(kPicturePauseSeconds);
          return;
        }
        services_.PlayTune(texts_.CompletionTune);
      }
      // The poll sits between the halves, so a key takes effect before the step's fan is drawn.
      std::string key = services_.PollKey();
      if (complete && key == texts_.EmptyText) {
        // A picture is drawn within milliseconds, so a key typed just after the one that started
        // it comes during its last steps or its tone: it answers the wait, which is kept for a
        // press only when none has come, so that a SPACE typed then ends the program at once.
        services_.PauseSeconds(kUntilKeyPress);
        key = services_.PollKey();
      }
      if (key == texts_.EndKeyText)
        services_.EndProgram();
      if (key == kEnterKeyText) {
        waitAfterPicture_ = !waitAfterPicture_;
      } else if (key != texts_.EmptyText) {
        return;
      }
      // After a wait that ENTER or a key without a character ended, the converged step is drawn
      // and the drawing goes on to its next converged step.
      CommitStep(drawing);
      if (pace_.stepDelaySeconds > 0)
        services_.WaitSeconds(pace_.stepDelaySeconds);
    }
  }

  ConsoleServices& services_;
  const ConsoleTexts& texts_;
  ProgramPictures& pictures_;
  const std::uint32_t seed_;
  LineSink* const seedLines_;
  const PicturePace pace_;
  ConsoleSurface surface_;
  bool waitAfterPicture_ = false;
};

}  // namespace

void RunConsoleProgram(ConsoleServices& services, const ConsoleTexts& texts, ConsoleStart start,
                       const PictureSeeds& seeds, const PicturePace& pace) {
  ConsoleRandom random;
  RunConsoleProgram(services, texts, start, seeds, random, pace);
}

void RunConsoleProgram(ConsoleServices& services, const ConsoleTexts& texts, ConsoleStart start,
                       const PictureSeeds& seeds, SeededRandom<std::uint32_t>& random,
                       const PicturePace& pace) {
  const std::uint32_t seed =
      seeds.seed ? *seeds.seed
                 : ConsoleSeedApart(ConsoleSeedOfClock(services.ClockSeconds()), seeds.apart);
  const float pi = ConsolePi();
  ProgramPictures pictures(ConsolePlanSettings(pi), random);
  pictures.Seed(seed);
  services.SetGraphicsMode();
  if (start == ConsoleStart::WithTitleScreen)
    ShowTitleScreen(services, texts, pi);
  services.ClearScreen();
  services.SetLogicalWindow();
  PictureLoop(services, texts, pictures, seed, seeds.lines, pace).Run();
}

}  // namespace volutrix
