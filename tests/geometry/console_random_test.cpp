// SPDX-License-Identifier: MIT
#include "volutrix/geometry/console_random.h"

#include <gtest/gtest.h>

#include <vector>

namespace volutrix {
namespace {

TEST(ConsoleRandom, DrawsRepeatForASeedAndStayBelowOne) {
  ConsoleRandom random;
  random.Seed(45296789);
  std::vector<float> first;
  for (int i = 0; i < 100000; ++i) {
    const float u = random();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    if (i < 10)
      first.push_back(u);
  }
  random.Seed(45296789);
  for (const float u : first)
    EXPECT_EQ(random(), u);
}

}  // namespace
}  // namespace volutrix
