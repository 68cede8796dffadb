// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/fake_toolkit.h"
#include "support/recording_surface.h"
#include "volutrix/geometry/fractal_spiral_drawing.h"
#include "volutrix/geometry/fractal_spiral_plan.h"
#include "volutrix/geometry/plan_settings.h"
#include "volutrix/window/form1.h"

namespace volutrix::window {
namespace {

using testing::FakeToolkit;

// Drives the window's commands through a fake toolkit and checks the timer, the button captions,
// the recorded lines and the form's public state. A test makes a choice, then delivers a timer
// tick by hand; the picture is drawn inside that tick, which returns once the picture ends or is
// stopped. Actions meant for the middle of a picture are therefore queued beforehand for a
// numbered event pump. Where a fractal picture's length matters, the test rebuilds the plan from
// the same seed and compares step counts.
constexpr std::size_t kTeken = 0, kSpiraal = 0, kVolutrix = 1, kEnd = 2;
constexpr std::size_t kAbout = 1, kMoo = 0, kSliders = 1;
constexpr long kLinesPerPhase = 361;
// The slider's 3 gives resolution 270, and a picture then takes 2 × 270 + 1 = 541 phases, with one
// pump for each.
constexpr int kPhasesAtStart = 541;  // the right slider at 3

// A rosette's colour scales and order.
struct Colours {
  float fade, phase;
  int arm;
  float order;
  // The floats are compared exactly: a continued rosette must keep the very same scales, and a
  // tolerance could take a fresh draw for the old one.
  bool operator==(const Colours&) const = default;
};

// The window as the user finds it: loaded and shown at its design size.
class Form1Commands : public ::testing::Test {
 protected:
  // Loading comes before showing: the load handler sets Pi, the slider values and the generator,
  // and the first sizing on show then gives the centre and BaseRadius that the drawings need.
  Form1Commands() : form(toolkit) {
    toolkit.Form().Load();
    toolkit.Form().Show();
  }

  FakeToolkit::FakeButton& Command1() { return toolkit.Button(0); }
  FakeToolkit::FakeButton& Command2() { return toolkit.Button(1); }
  FakeToolkit::FakeSlider& HScroll1() { return toolkit.SliderAt(0); }
  FakeToolkit::FakeSlider& HScroll2() { return toolkit.SliderAt(1); }
  FakeToolkit::FakeTimer& Timer1() { return toolkit.TimerOf(); }
  FakeToolkit::FakeWindow& Window() { return toolkit.Form(); }
  void Choose(std::size_t menu, std::size_t item) { toolkit.Choose(menu, item); }
  // Pumps of the tick that runs now, counted from its start.
  int TickPumps() {
    // The tick runs to its end inside Tick(), so the difference leaves out pumps made by earlier
    // ticks.
    const int before = toolkit.pumps;
    Timer1().Tick();
    return toolkit.pumps - before;
  }
  void AtTickPump(int pump, std::function<void()> action) {
    // The toolkit's count is a running total, so the wanted pump is made absolute: after 541
    // earlier pumps, pump 1 of the next tick is number 542. Queue the action before calling
    // TickPumps.
    toolkit.AtPump(toolkit.pumps + pump, std::move(action));
  }

  Colours ColoursNow() const {
    return {form.FadeScale, form.PhaseScale, form.ArmScale, form.ColourOrder};
  }

  // Must stay declared before the form, which keeps a reference to it: members are built in this
  // order and destroyed in reverse.
  FakeToolkit toolkit;
  Form1 form;
};

TEST_F(Form1Commands, OpeningTekenEnablesTheButtonWhichThenChangesNothing) {
  toolkit.menus[kTeken].onOpen();
  EXPECT_TRUE(Command1().Enabled());
  EXPECT_EQ(form.StopRequested, 1);
  Command1().Click();
  EXPECT_EQ(Command1().Caption(), "> Menu");
  EXPECT_FALSE(Timer1().Enabled());
  EXPECT_FALSE(Timer1().Tick());
}

TEST_F(Form1Commands, SpiraalStartsARosetteWithNewColours) {
  const int clears = Window().clears;
  Choose(kTeken, kSpiraal);
  EXPECT_TRUE(Timer1().Enabled());
  EXPECT_EQ(Timer1().Interval(), 1);
  EXPECT_EQ(Window().clears, clears + 1);
  EXPECT_EQ(Command1().Caption(), "&Stop");
  EXPECT_EQ(form.DrawMode, DrawMode::Rotating);
  EXPECT_EQ(form.StopRequested, 1);
  const Colours first = ColoursNow();
  EXPECT_GE(first.fade, 0);
  EXPECT_LT(first.fade, 255);
  // The arm scale is a whole number, so unlike the fade scale it may equal 255: a draw just below
  // 1 gives a product that rounds up.
  EXPECT_LE(first.arm, 255);
  Choose(kTeken, kSpiraal);
  EXPECT_FALSE(ColoursNow() == first);
}

struct ColourCase {
  const char* name;
  std::uint64_t seed;
  float armDraw;  // the third draw of the seeded generator
  Colours expected;
  // GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
  // of its raw bytes.
  friend void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }
};

class Form1Colours : public Form1Commands, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(Form1Colours, NewColoursScaleTheDrawsInTheirPrecision) {
  const ColourCase& c = GetParam();
  WindowRandom random;
  random.Seed(c.seed);
  // The fade and phase scales take the first two draws, so these are thrown away to reach the arm
  // scale's draw.
  random();
  random();
  ASSERT_EQ(random(), c.armDraw) << "the seed no longer gives the draw this case is about";

  toolkit.seed = c.seed;
  // The fixture has already loaded the form, so loading is repeated to seed the generator from the
  // new value before the choice draws the colours.
  form.Form_Load();
  Choose(kTeken, kSpiraal);
  EXPECT_EQ(ColoursNow(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, Form1Colours,
    ::testing::Values(
        ColourCase{"Ordinary", 1, 0.45121485f, {34.1385384f, 34.7837906f, 115, 0.0210242271f}},
        // 255 times the draw is 64.5000038, which single precision makes exactly 64.5 and so 64.
        ColourCase{"ExactProductJustAboveAHalf",
                   27791462,
                   0.25294119119644165f,
                   {90.51017f, 14.059474f, 65, 0.430121064f}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Form1Commands, ARosetteTickDrawsTheWholePictureThenPauses) {
  Choose(kTeken, kSpiraal);
  EXPECT_EQ(TickPumps(), kPhasesAtStart);
  EXPECT_EQ(static_cast<long>(Window().lines.size()), kPhasesAtStart * kLinesPerPhase);
  EXPECT_EQ(form.Phase, 0);
  EXPECT_EQ(Timer1().Interval(), 2000);
  EXPECT_EQ(form.StopRequested, 0);

  // After the pause, the next tick starts a new rosette with new colours.
  const Colours finished = ColoursNow();
  // This is checked at the first pump because the tick puts the interval back to 1 when it begins
  // and to 2000 when it ends; afterwards the change could no longer be seen.
  AtTickPump(1, [&] {
    EXPECT_EQ(Timer1().Interval(), 1);
    EXPECT_EQ(Command1().Caption(), "&Stop");
  });
  EXPECT_EQ(TickPumps(), kPhasesAtStart);
  EXPECT_FALSE(ColoursNow() == finished);
}

TEST_F(Form1Commands, StopThenContinueRedrawsTheSameRosetteFromTheStart) {
  Choose(kTeken, kSpiraal);
  // The click is handled inside the third pump, which follows the third phase's lines, so 3 × 361
  // = 1083 lines remain and no fourth phase is drawn.
  AtTickPump(3, [&] { Command1().Click(); });
  EXPECT_EQ(TickPumps(), 3);
  EXPECT_EQ(Command1().Caption(), "&Continue");
  EXPECT_FALSE(Timer1().Enabled());
  EXPECT_EQ(Timer1().Interval(), 1);
  // A copy is needed, since the next tick clears the window and its recorded lines.
  const auto halfDrawn = Window().lines;
  ASSERT_EQ(static_cast<long>(halfDrawn.size()), 3 * kLinesPerPhase);
  EXPECT_FALSE(Timer1().Tick());

  Command1().Click();
  EXPECT_EQ(Command1().Caption(), "&Stop");
  EXPECT_TRUE(Timer1().Enabled());
  const Colours colours = ColoursNow();
  // Setting the flag directly stops the second picture at the same pump as the first, so both have
  // equal length and can be compared line by line.
  AtTickPump(3, [&] { form.StopRequested = 1; });
  // Read after the Continue click, so the one clear counted below belongs to the tick.
  const int clears = Window().clears;
  TickPumps();
  EXPECT_EQ(Window().clears, clears + 1);
  EXPECT_EQ(ColoursNow(), colours);
  ASSERT_EQ(Window().lines.size(), halfDrawn.size());
  for (std::size_t i = 0; i < halfDrawn.size(); ++i) {
    ASSERT_EQ(Window().lines[i].colour, halfDrawn[i].colour) << i;
    ASSERT_EQ(Window().lines[i].x2, halfDrawn[i].x2) << i;
  }
}

TEST_F(Form1Commands, ContinueAfterAFinishedRosetteWaitsOutThePauseThenDrawsANewOne) {
  Choose(kTeken, kSpiraal);
  EXPECT_EQ(TickPumps(), kPhasesAtStart);
  ASSERT_EQ(Timer1().Interval(), 2000);
  Command1().Click();
  EXPECT_EQ(Command1().Caption(), "&Continue");
  // A rosette stopped midway keeps its colours when continued. This one was complete, so the two
  // clicks only halt and resume the pause, and the next tick must draw new colours.
  const Colours finished = ColoursNow();
  Command1().Click();
  EXPECT_EQ(Command1().Caption(), "&Stop");
  EXPECT_TRUE(Timer1().Enabled());
  EXPECT_EQ(Timer1().Interval(), 2000);  // the pause is waited out first

  EXPECT_EQ(TickPumps(), kPhasesAtStart);
  EXPECT_FALSE(ColoursNow() == finished);
  EXPECT_EQ(Timer1().Interval(), 2000);
}

TEST_F(Form1Commands, VolutrixDuringARosetteClearsAtOnceAndDrawsAtTheNextTick) {
  Choose(kTeken, kSpiraal);
  AtTickPump(2, [&] {
    // The marker separates the clear made by this choice from the one made when the rosette was
    // started.
    toolkit.Record("volutrix");
    Choose(kTeken, kVolutrix);
  });
  EXPECT_EQ(TickPumps(), 2);
  ASSERT_GE(toolkit.events.size(), 2u);
  EXPECT_EQ(toolkit.events.back(), "clear");  // right after the choice, inside the pump
  EXPECT_EQ(toolkit.events[toolkit.events.size() - 2], "volutrix");
  EXPECT_TRUE(Window().lines.empty());
  EXPECT_EQ(form.DrawMode, DrawMode::Fractal);
  EXPECT_EQ(Timer1().Interval(), 1000);
  EXPECT_EQ(Command1().Caption(), "&Stop");

  EXPECT_GT(TickPumps(), 0);
  EXPECT_FALSE(Window().lines.empty());
  EXPECT_EQ(Timer1().Interval(), 1000);  // the fractal procedure leaves the timer alone
}

TEST_F(Form1Commands, AFractalPictureEndsAtTheFirstConvergedStepWhichIsNotDrawn) {
  toolkit.seed = 12345;
  form.Form_Load();  // seeds the window's generator from the fake clock
  Choose(kTeken, kVolutrix);
  TickPumps();

  // The same plan from the same seed, drawn alone, with the same threshold.
  WindowRandom random;
  random.Seed(12345);
  // 1 and 270 are the Branching and Resolution that the sliders' starting values give; other
  // values would describe a different plan.
  const auto settings = WindowedPlanSettings(1, 270, form.BaseRadius, form.Pi);
  FractalSpiralPlan<WindowedEdition> plan;
  // Rejected attempts use up draws too, so the same generator must go through the same rejections
  // to arrive at the window's plan.
  do {
    DrawPlanAttempt(settings, random, plan);
  } while (plan.ratio > kRejectRatio);
  testing::RecordingSurface<WindowedEdition> surface;
  surface.centre = {form.CentreX, form.CentreY};
  auto drawing = StartDrawing(plan, 0.001 * form.BaseRadius, surface);
  int steps = 0;
  // The step that MeasureStep reports as converged is never committed, so it adds neither a
  // segment nor a pump. Its radius still stands in newRadius, which the form's FractalRadius must
  // match.
  while (!MeasureStep(drawing)) {
    CommitStep(drawing);
    ++steps;
  }
  EXPECT_EQ(toolkit.pumps, steps);
  ASSERT_EQ(Window().lines.size(), surface.segments.size());
  EXPECT_EQ(Window().lines.back().x2, surface.segments.back().to.x);
  EXPECT_EQ(form.FractalRadius, drawing.newRadius);
}

TEST_F(Form1Commands, AResizeMovesTheRestOfAFractalPictureWithoutRestartingIt) {
  Choose(kTeken, kVolutrix);
  const double oldRadius = form.BaseRadius;
  int clearsAtResize = 0;
  AtTickPump(5, [&] {
    Window().UserResize(30000, 20000);
    // Read after the resize, so that the clear made by the resize itself is included and only a
    // later one would fail the test.
    clearsAtResize = Window().clears;
  });
  const int pumps = TickPumps();
  EXPECT_GT(pumps, 5);
  EXPECT_EQ(Window().clears, clearsAtResize);  // no new plan after the resize
  EXPECT_EQ(form.DrawMode, DrawMode::Fractal);
  EXPECT_EQ(Timer1().Interval(), 1000);  // and no rosette
  ASSERT_FALSE(Window().lines.empty());
  // Every segment after the resize lies about the new centre, within the old profile's reach.
  for (const auto& line : Window().lines) {
    ASSERT_LE(std::hypot(line.x2 - form.CentreX, line.y2 - form.CentreY), 2 * oldRadius);
  }
}

// Steps of the plan from `seed` at the window's settings until the first converged one, with the
// threshold taken from `radiusBefore` for the first `stepsBefore` steps and `radiusAfter` then.
int StepsToConvergence(std::uint64_t seed, double planRadius, double pi, int stepsBefore,
                       double radiusBefore, double radiusAfter) {
  WindowRandom random;
  random.Seed(seed);
  const auto settings = WindowedPlanSettings(1, 270, planRadius, pi);
  FractalSpiralPlan<WindowedEdition> plan;
  do {
    DrawPlanAttempt(settings, random, plan);
  } while (plan.ratio > kRejectRatio);
  testing::RecordingSurface<WindowedEdition> surface;
  auto drawing = StartDrawing(plan, 0.001 * radiusBefore, surface);
  int steps = 0;
  for (;;) {
    // With stepsBefore at 5, steps 0 to 4 are measured against the old radius and the next against
    // the new one. This matches the window, where pump 5 follows the fifth committed step. The
    // plan itself keeps planRadius throughout.
    drawing.threshold = 0.001 * (steps < stepsBefore ? radiusBefore : radiusAfter);
    if (MeasureStep(drawing))
      return steps;
    CommitStep(drawing);
    ++steps;
  }
}

TEST_F(Form1Commands, AResizeInTheMiddleOfAFractalPictureChangesItsThreshold) {
  constexpr int kResizedAtStep = 5;
  toolkit.seed = 777;
  form.Form_Load();
  Choose(kTeken, kVolutrix);
  const double oldRadius = form.BaseRadius;
  AtTickPump(kResizedAtStep, [&] { Window().UserResize(30000, 20000); });
  const int pumps = TickPumps();
  const double newRadius = form.BaseRadius;

  const int withNewThreshold =
      StepsToConvergence(777, oldRadius, form.Pi, kResizedAtStep, oldRadius, newRadius);
  ASSERT_NE(withNewThreshold,
            StepsToConvergence(777, oldRadius, form.Pi, kResizedAtStep, oldRadius, oldRadius))
      << "the case shows no difference";
  EXPECT_EQ(pumps, withNewThreshold);
}

TEST_F(Form1Commands, TheInformationBoxesInterruptNothing) {
  Choose(kTeken, kSpiraal);
  AtTickPump(3, [&] { Choose(kAbout, kMoo); });
  AtTickPump(4, [&] { Choose(kAbout, kSliders); });
  EXPECT_EQ(TickPumps(), kPhasesAtStart);
  EXPECT_EQ(Timer1().Interval(), 2000);
  ASSERT_EQ(toolkit.informationBoxes.size(), 2u);
  EXPECT_EQ(toolkit.informationBoxes[0].first, "Spiralen");
  EXPECT_NE(toolkit.informationBoxes[0].second.find("\n\n\r"), std::string::npos);
  EXPECT_EQ(toolkit.informationBoxes[1].first, "Spiralen");
  EXPECT_EQ(toolkit.informationBoxes[1].second,
            "Left slider = more colors/branches\n\n\rRight slider = higher resolution");
}

TEST_F(Form1Commands, ASliderChangeEndsThePictureAndTheNextTickUsesIt) {
  Choose(kTeken, kSpiraal);
  const Colours colours = ColoursNow();
  AtTickPump(2, [&] { HScroll2().MoveTo(4); });
  EXPECT_EQ(TickPumps(), 2);
  EXPECT_EQ(form.Resolution, 360);
  EXPECT_EQ(TickPumps(), 720);  // the finer phase step; 4 is one of the sums that pass 2·pi
  // The slider cut the picture short, so the redraw at the new resolution keeps its colours.
  EXPECT_EQ(ColoursNow(), colours);

  HScroll1().MoveTo(5);
  EXPECT_EQ(form.Branching, 5);
  EXPECT_EQ(form.StopRequested, 1);
}

TEST_F(Form1Commands, ARequestMadeWhileNothingDrawsDoesNotReachTheNextPicture) {
  Choose(kTeken, kSpiraal);
  // Leaves StopRequested at 1 with no drawing to take it. The tick has to drop it before drawing,
  // or the picture would end early.
  HScroll1().MoveTo(2);
  EXPECT_EQ(form.StopRequested, 1);
  EXPECT_EQ(TickPumps(), kPhasesAtStart);
}

struct EndCase {
  const char* name;
  bool fromMenu;
};

class Form1End : public Form1Commands, public ::testing::WithParamInterface<EndCase> {};

TEST_P(Form1End, EndsAtOnceInTheMiddleOfAPicture) {
  Choose(kTeken, kSpiraal);
  AtTickPump(3, [&] {
    if (GetParam().fromMenu) {
      Choose(kTeken, kEnd);
    } else {
      Command2().Click();
    }
  });
  // Once the program has ended, the pump throws ProgramEnded through the drawing. The toolkit
  // catches it where it delivered the tick, so the count is still returned here.
  EXPECT_EQ(TickPumps(), 3);
  EXPECT_TRUE(toolkit.ended);
  EXPECT_EQ(static_cast<long>(Window().lines.size()), 3 * kLinesPerPhase);
  // The picture was abandoned at that pump, before its timer could be touched.
  EXPECT_EQ(Timer1().Interval(), 1);
}

INSTANTIATE_TEST_SUITE_P(Commands, Form1End,
                         ::testing::Values(EndCase{"EndButton", false}, EndCase{"EndMenu", true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Form1Commands, AResizeStartsARosetteOnlyOnceTekenWasOpenedAndInRotatingMode) {
  Window().UserResize(8000, 7000);
  EXPECT_FALSE(Timer1().Enabled());

  toolkit.menus[kTeken].onOpen();
  // The widths in this test differ by 100 because the resize handler runs only when the size
  // changes.
  Window().UserResize(8100, 7000);
  EXPECT_TRUE(Timer1().Enabled());
  EXPECT_EQ(Command1().Caption(), "&Stop");

  Command1().Click();
  EXPECT_EQ(Command1().Caption(), "&Continue");
  Window().UserResize(8200, 7000);
  EXPECT_EQ(Command1().Caption(), "&Stop");
  EXPECT_TRUE(Timer1().Enabled());

  Choose(kTeken, kVolutrix);
  Window().UserResize(8300, 7000);
  EXPECT_EQ(form.DrawMode, DrawMode::Fractal);
  EXPECT_EQ(Timer1().Interval(), 1000);
}

TEST_F(Form1Commands, ALargeWindowDrawsAFractalPictureToItsEnd) {
  Window().UserResize(80000, 60000);  // profile values up to 2·BaseRadius pass 16 bits
  ASSERT_GT(2 * form.BaseRadius, 32767);
  Choose(kTeken, kVolutrix);
  EXPECT_GT(TickPumps(), 0);
  EXPECT_FALSE(Window().lines.empty());
}

TEST_F(Form1Commands, ASmallRadiusPictureGoesOnUntilAStopRequest) {
  // Below 500 twips a picture need not converge: stored values can stop falling.
  Choose(kTeken, kVolutrix);
  // Written directly, since a resize would compute BaseRadius from the window's size and clear the
  // drawing.
  form.BaseRadius = 100;
  AtTickPump(20000, [&] { Command1().Click(); });
  // A picture that converged sooner would give a smaller count and leave the click unrun.
  EXPECT_EQ(TickPumps(), 20000);
  EXPECT_EQ(Command1().Caption(), "&Continue");
}

}  // namespace
}  // namespace volutrix::window
