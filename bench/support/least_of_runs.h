// SPDX-License-Identifier: MIT
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/ratio_reporter.h"

namespace volutrix::bench {

// Each time is the least of several runs, the runs of every benchmark taken in turns in a random
// order (InitializeInterleaved), so that a change in the machine's load meets each alike and a
// burst of other work spoils none of them.
inline constexpr int kRepetitions = 9;
inline constexpr double kSecondsPerRepetition = 0.2;
inline constexpr const char* kLeast = "least";

inline double Least(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

// Applied to a benchmark: timed as the least of its runs.
inline void LeastOfRuns(benchmark::internal::Benchmark* runs) {
  runs->Unit(benchmark::kMicrosecond)
      ->MinTime(kSecondsPerRepetition)
      ->Repetitions(kRepetitions)
      ->ComputeStatistics(kLeast, Least)
      ->ReportAggregatesOnly(true);
}

// The library set up with every benchmark's runs in a random order, whatever else the command line
// asks.
inline void InitializeInterleaved(int argc, char** argv) {
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static std::vector<char*> arguments;
  arguments.assign(argv, argv + argc);
  arguments.insert(arguments.begin() + 1, interleave);
  int count = int(arguments.size());
  benchmark::Initialize(&count, arguments.data());
}

// A benchmark's least time; its runs are named after it, with their settings and the statistic.
inline const double* LeastTime(const RatioReporter& reporter, const std::string& benchmarkName) {
  const std::string suffix = std::string("_") + kLeast;
  for (const auto& [run, time] : reporter.cpuTime) {
    if (run.starts_with(benchmarkName + "/") && run.ends_with(suffix))
      return &time;
  }
  return nullptr;
}

}  // namespace volutrix::bench
