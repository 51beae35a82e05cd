// SPDX-License-Identifier: MIT
// Y-parameters on which the shortcut, were it to keep its own rounding where
// its error bound reaches past a midpoint between two singles, would store
// other digits than the direct conversion. Found by
// tests/search/find_rounding_cases.sh: typed values near a zero denominator,
// where the sums cancel and their last digits show in the figures, and where a
// step of one single in an argument of the denominator's factors does.
#include <gtest/gtest.h>

#include <iterator>

#include "devfile/y_to_s.h"

namespace {

TEST(YToS, RoundingChecksKeepTheDirectDigits) {
  const devfile::TwoPort cases[] = {
      {7535e-5f, -28.5f, 0.1093f, -65.5f, 8660e-5f, 107.2f, 9396e-5f, -284.4f},
      {5265e-4f, 221.3f, 0.2922f, -21.4f, 6027e-5f, -286.5f, 5443e-5f, -173.3f},
      {9493e-5f, -296.3f, 0.1517f, 79.6f, 4761e-5f, -240.8f, 8429e-5f, -207.4f},
      {1207e-4f, -24.8f, 0.2936f, -57.6f, 4336e-4f, 79.3f, 8995e-4f, -316.0f},
      {3788e-4f, 221.9f, 0.3181f, 0.4f, 8726e-4f, -129.6f, 7453e-4f, -352.8f},
      {1585e-5f, 74.1f, 0.01549f, -5.4f, 3644e-5f, 38.7f, 1577e-8f, -192.3f},
      {7157e-4f, -217.1f, 0.2226f, 66.6f, 6468e-5f, 76.2f, 6142e-7f, -302.1f},
      // The argument of 1 + y22 (the first two) or of 1 + y11 rounds to the
      // neighbouring single by the shortcut's arctangent. Of all admittances
      // typed with five digits up to 1 S, only these four do so.
      {9196e-8f, 74.2f, 0.01476f, -171.5f, 2626e-5f, -206.7f, 60584e-7f, 255.1f},
      {8482e-8f, 108.1f, 0.01713f, 102.9f, 2225e-5f, 275.0f, 60584e-7f, -255.1f},
      {96278e-7f, -316.7f, 0.01913f, 16.4f, 2400e-5f, 346.8f, 4975e-6f, 214.8f},
      {96278e-7f, 316.7f, 0.05464f, 3.8f, 9997e-6f, 341.5f, 8376e-8f, -124.1f},
  };
  for (std::size_t row = 0; row < std::size(cases); ++row) {
    const devfile::TwoPort& Y = cases[row];
    const devfile::TwoPort fast = devfile::y_to_s(Y), direct = devfile::y_to_s_direct(Y);
    for (std::size_t k = 0; k < 8; ++k)
      EXPECT_EQ(fast[k].value(), direct[k].value()) << "parameter " << k << " of case " << row;
  }
}

}  // namespace
