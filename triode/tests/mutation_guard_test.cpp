// SPDX-License-Identifier: MIT
// The operating point at the edges the other tests pass by: a peak current at
// the very top of the drive model, and the bias search's two step sizes.
#include <gtest/gtest.h>

#include <cmath>

#include "calc_fixture.h"
#include "triode/operating_point.h"

namespace triode {
namespace {

using testing::dialogue;
using testing::linear_tube;
using testing::sample_tube;
using testing::set_capacitances;
using Kind = OperatingPointResult::Kind;

double deg(const Design& d) { return d.THETA.dvalue() * kDegreesPerRadian.dvalue(); }

// Mode WW gives no range warning, so only the last segment's closed top end
// keeps a current there inside the model.
TEST(OperatingPointEdges, TopOfTheLastSegmentIsInTheModel) {
  const struct {
    const char* tube;  // a sample file, or the linear test tube
    double VBmin;
  } cases[] = {{nullptr, 100}, {"3-500Z.TUB", 250}, {"8877.TUB", 250}, {"811A.TUB", 200}};
  for (const auto& c : cases) {
    const TubeData t = c.tube ? sample_tube(c.tube) : linear_tube();
    const double top = t.segment.back().ipt_high.dvalue();
    SCOPED_TRACE(c.tube ? c.tube : "linear");
    Design d = dialogue("WW", "B");  // class B: KP = pi, so IPK = IBdc * pi
    d.VBmin = c.VBmin;
    d.IBdc = Single((top + 0.0004) / kPI.dvalue());
    set_capacitances(d, t);
    ASSERT_EQ(operating_point(d, t).kind, Kind::Done);
    ASSERT_FLOAT_EQ(d.IPT.value(), static_cast<float>(top));
    EXPECT_NE(d.VGK.value(), 0);
  }
}

// The search steps the angle from 193.1 degrees, by 0.005 degrees while the
// bias is too high and by 0.006 while it is too low, and stops at the first
// angle whose bias is within 0.05 V. Each result is checked against the
// biases of the angles on that ladder, computed with the angle given.
TEST(OperatingPointEdges, BiasSearchStepsOfFiveAndSixThousandths) {
  const TubeData t = linear_tube();
  auto bias_at = [&](double degrees) {
    Design d = dialogue("Y", "USER");
    d.user_choice = UserGiven::Angle;
    d.THETA = degrees / kDegreesPerRadian.dvalue();
    set_capacitances(d, t);
    EXPECT_EQ(operating_point(d, t).kind, Kind::Done) << degrees;
    return d.VBIAS.dvalue();
  };
  const double start = bias_at(193.1);
  // Biases above and below the one at 193.1 degrees, a few steps or many away.
  for (double offset : {0.07, 0.13, 0.21, 0.3, -0.07, -0.13, -0.21, -0.3}) {
    const double wanted = start + offset;
    Design d = dialogue("Y", "USER");
    d.user_choice = UserGiven::Bias;
    d.VBUSER = wanted;
    set_capacitances(d, t);
    ASSERT_EQ(operating_point(d, t).kind, Kind::Done) << offset;
    const double moved = deg(d) - 193.1;
    const double step = moved > 0 ? 0.005 : 0.006;
    const double steps = std::abs(moved) / step;
    SCOPED_TRACE(::testing::Message() << "offset " << offset << ": " << steps << " steps of " << step);
    ASSERT_GE(steps, 2);
    EXPECT_NEAR(steps, std::round(steps), 0.05);
    EXPECT_LE(std::abs(d.VBIAS.dvalue() - wanted), 0.05);
    // One step short of where the search stopped, the bias is still too far.
    const double before = deg(d) - std::copysign(step, moved);
    EXPECT_GT(std::abs(bias_at(before) - wanted), 0.05);
  }
}

}  // namespace
}  // namespace triode
