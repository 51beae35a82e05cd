// SPDX-License-Identifier: MIT
// The E12 and E24 tables against the IEC 60063 figures, written out here apart
// from the program's tables (E96 follows a formula, checked with the rounding).
#include "rfdesk/eseries.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ESeries, TablesAreTheStandardFigures) {
  const std::vector<double> e12 = {1.0, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3, 3.9, 4.7, 5.6, 6.8, 8.2};
  const std::vector<double> e24 = {1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0,
                                   3.3, 3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1};
  EXPECT_EQ(rfdesk::e_series_values("E12"), e12);
  EXPECT_EQ(rfdesk::e_series_values("E24"), e24);
  EXPECT_EQ(rfdesk::e_series_values("e24"), e24);
  // Values about the figures where E24 parts from 10^(k/24).
  const struct {
    double v, want;
  } cases[] = {{4300, 4300}, {4.4e-12, 4.3e-12}, {4.15, 4.3}, {4.0, 3.9}, {2.9e3, 3.0e3}, {3.4, 3.3}};
  for (const auto& c : cases)
    EXPECT_NEAR(rfdesk::nearest_standard(c.v, e24) / c.want, 1, 1e-12) << c.v;
}

}  // namespace
