// SPDX-License-Identifier: MIT
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace volutrix::bench {

// Prints as usual and keeps each benchmark's times per iteration, so that the program can work out
// its ratios against the baselines of the same run once every benchmark has run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal: the output of `./dev bench` may go to a file.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      realTime[run.benchmark_name()] = run.GetAdjustedRealTime();
      cpuTime[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
  }
  std::map<std::string, double> realTime, cpuTime;
};

}  // namespace volutrix::bench
