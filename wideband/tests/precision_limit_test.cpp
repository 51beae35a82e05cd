// SPDX-License-Identifier: MIT
// The precision flag: set by any prototype value below 0.001. For a resistive
// load g(1) is the source decrement itself, so the decrement places the
// smallest value on either side of the limit.
#include "wideband/prototype.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace wideband {
namespace {

TEST(Prototype, PrecisionFlagBelowAThousandth) {
  const struct {
    float qS;
    int n;
    bool flag;
  } cases[] = {
      {0.0005f, 2, true},  {0.00099f, 2, true}, {0.0002f, 4, true}, {0.00011f, 8, true},
      {0.00101f, 2, false}, {0.002f, 4, false},  {0.5f, 2, false},   {0.993f, 2, false},
  };
  for (const auto& c : cases) {
    Design d;
    d.n = c.n;
    Network net;
    net.qL = c.qS;  // as the search sets it; a resistive load keeps qS
    chebyshev_prototype(c.qS, d, net);
    EXPECT_FLOAT_EQ(net.g[1].value(), c.qS) << c.qS;
    float smallest = 1e30f;
    for (int k = 0; k <= c.n + 1; ++k) smallest = std::min(smallest, net.g[static_cast<std::size_t>(k)].value());
    EXPECT_EQ(net.precision_flag, c.flag) << "qS " << c.qS << ", n " << c.n << ", smallest g " << smallest;
  }
}

}  // namespace
}  // namespace wideband
