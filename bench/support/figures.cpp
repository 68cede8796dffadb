// SPDX-License-Identifier: MIT
#include "support/figures.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace volutrix::bench {

namespace {

// One line for the table: the figure, its value, and how it is bound ("at most", "at least", or
// "none" with no target).
void AddToTable(const std::string& figure, double value, const char* relation,
                const std::string& target) {
  const char* const path = std::getenv("VOLUTRIX_BENCH_FIGURES");
  if (path == nullptr || *path == '\0')
    return;
  if (std::FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%s\t%.4g\t%s\t%s\n", figure.c_str(), value, relation, target.c_str());
    std::fclose(file);
  }
}

}  // namespace

void ReportFigure(std::string_view figure, double value, Bound bound, double target) {
  const char* const relation = bound == Bound::AtMost ? "at most" : "at least";
  const std::string name(figure);
  std::printf("%s: %.3f (target %s %g)\n", name.c_str(), value, relation, target);
  std::fflush(stdout);
  char targetText[32];
  std::snprintf(targetText, sizeof targetText, "%g", target);
  AddToTable(name, value, relation, targetText);
}

void ReportMeasure(std::string_view figure, double value) {
  const std::string name(figure);
  std::printf("%s: %.3f (no target)\n", name.c_str(), value);
  std::fflush(stdout);
  AddToTable(name, value, "none", "");
}

}  // namespace volutrix::bench
