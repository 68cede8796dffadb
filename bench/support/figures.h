// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace volutrix::bench {

enum class Bound { AtMost, AtLeast };

// Prints one measured figure with its target, and adds it to the file that the environment's
// VOLUTRIX_BENCH_FIGURES names (when it does), where `./dev bench` gathers every program's figures
// into one table at the end of the run. A figure that could not be measured is given as a
// negative value and never holds.
void ReportFigure(std::string_view figure, double value, Bound bound, double target);

// The same for a figure that is there to be read beside the others, with no target to hold.
void ReportMeasure(std::string_view figure, double value);

}  // namespace volutrix::bench
