// SPDX-License-Identifier: MIT
#include "support/figures.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace volutrix::bench {

void ReportFigure(std::string_view figure, double value, Bound bound, double target) {
  const char* const relation = bound == Bound::AtMost ? "at most" : "at least";
  const std::string name(figure);
  std::printf("%s: %.3f (target %s %g)\n", name.c_str(), value, relation, target);
  std::fflush(stdout);
  const char* const path = std::getenv("VOLUTRIX_BENCH_FIGURES");
  if (path == nullptr || *path == '\0')
    return;
  if (std::FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%s\t%.4g\t%s\t%g\n", name.c_str(), value, relation, target);
    std::fclose(file);
  }
}

}  // namespace volutrix::bench
