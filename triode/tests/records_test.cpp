// SPDX-License-Identifier: MIT
// The computations as records agree bit for bit with the same steps on a
// design: a record that left out a value its computation reads would not.
#include <gtest/gtest.h>

#include <cstring>

#include "calc_fixture.h"
#include "triode/dynamic_analysis.h"
#include "triode/networks.h"
#include "triode/operating_point.h"

namespace triode {
namespace {

using testing::dialogue;
using testing::sample_tube;
using testing::set_capacitances;

// Records of Singles only: equal when every bit is.
template <typename Record>
bool same_bits(const Record& a, const Record& b) {
  // memcmp also compares padding bytes, so a record may hold nothing but Singles. Bits are
  // stricter than ==: 0 and -0 differ here, while two NaNs with the same bits agree.
  static_assert(sizeof(Record) % sizeof(Single) == 0);
  return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

// An item left as nullopt in the input or output list stands for a value not typed, for which the
// test falls back on what the design already holds.
struct Case {
  const char* tube;
  const char* mode;
  const char* cls;
  double VDC, IBdc, RL;
  InputItems input;
  OutputItems output;  // the rule Kept; Typed takes `value`
};

TEST(Records, AgreeWithTheDesignsSteps) {
  const Case cases[] = {
      {"3-500Z.TUB", "Z", "AB2", 3000, 0, 0, {}, {}},
      {"3-500Z.TUB", "Y", "B", 3000, 0, 4700, {Single(8), Single(-10), Single(75)}, {Single(15), Single(300), Single(75), {}}},
      {"3-500Z.TUB", "WW", "AB1", 3000, 0.4, 4700, {Single(0), Single(47), std::nullopt}, {std::nullopt, Single(0), Single(0), {}}},
      {"811A.TUB", "W", "AB2", 1500, 0.115, 7500, {std::nullopt, Single(0), Single(0)}, {Single(6), std::nullopt, Single(30), {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tube) + " " + c.mode);
    const TubeData t = sample_tube(c.tube);
    Design d = dialogue(c.mode, c.cls);
    d.VDC = c.VDC;
    d.VBmin = 250;
    d.PO = 800;
    d.IBdc = c.IBdc;
    d.RL = c.RL;
    set_capacitances(d, t);
    // The entries are taken, and the record version run, before the design version. That one
    // overwrites fields of d such as VBmin, so in the other order the two would start from
    // different input.
    const Entries e = entries_of(d);
    const OperatingPointResult pure = operating_point(e, t);
    ASSERT_EQ(operating_point(d, t).kind, OperatingPointResult::Kind::Done);
    ASSERT_EQ(pure.kind, OperatingPointResult::Kind::Done);
    EXPECT_TRUE(same_bits(pure.point, operating_point_of(d)));

    // The designed networks, then the items typed.
    input_network(d, CathodeRfc::Kept);
    output_network(d, PlateRfc::Designed, Rx::Kept);
    OutputItems designed;
    designed.plate_rfc = {PlateRfc::Designed, 0, 0};
    EXPECT_TRUE(same_bits(input_networks(pure.point, {}), input_networks_of(d)));
    EXPECT_TRUE(same_bits(output_networks(pure.point, designed), output_networks_of(d)));

    // Taken after the designed networks and before the typed items reach d, so the record version
    // starts from the point alone and gets the items only through its argument.
    const OperatingPoint built = operating_point_of(d);
    d.QLI = c.input.QL.value_or(d.QLI);
    d.RS = c.input.RS.value_or(d.RS);
    if (c.input.cathode_rfc) d.RFCV = *c.input.cathode_rfc;
    input_network(d, c.input.cathode_rfc ? CathodeRfc::Typed : CathodeRfc::Kept);
    InputItems in = c.input;
    // These defaults have to equal the QLI and RS that the design still holds when nothing was
    // typed. If the dialogue's own values change, these must follow or the bits differ.
    if (!in.QL) in.QL = 5;
    if (!in.RS) in.RS = 50;
    EXPECT_TRUE(same_bits(input_networks(built, in), input_networks_of(d)));

    OutputItems out = c.output;
    // The kept choke and RX come from the design, and the expected networks are worked out from
    // them first. The output_network call further down writes into d, so all reading has to be
    // done before it.
    out.plate_rfc = {PlateRfc::Kept, d.RFCO, d.RFCO0};
    if (!out.RX) out.RX = d.RX;
    d.QLO = c.output.QL.value_or(d.QLO);
    d.RX = *out.RX;
    d.RLOAD = c.output.RLOAD.value_or(d.RLOAD);
    const OutputNetworks expected = output_networks(operating_point_of(d), out);
    output_network(d, PlateRfc::Kept, Rx::Kept);
    EXPECT_TRUE(same_bits(expected, output_networks_of(d)));

    // The re-analysis at another power and frequency.
    d.reanalysed = true;
    d.PO = 300;
    d.FO = 14.35;
    // OMEGA is not derived from FO on its own here, so both must be changed together for the
    // re-analysis at 14.35.
    d.OMEGA = Single(d.FO * kPI * 2);
    const OperatingPointResult again = reanalysed_operating_point(entries_of(d), operating_point_of(d), t);
    ASSERT_EQ(reanalysed_operating_point(d, t).kind, OperatingPointResult::Kind::Done);
    EXPECT_TRUE(same_bits(again.point, operating_point_of(d)));
    // The re-analysed point is combined with the networks as built. This must happen before
    // fixed_component_analysis, which replaces those networks in d with the re-analysed ones.
    const Reanalysis r = reanalysed_networks(again.point, input_networks_of(d), output_networks_of(d));
    ASSERT_EQ(fixed_component_analysis(d), r.end);
    EXPECT_TRUE(same_bits(r.input, input_networks_of(d)));
    EXPECT_TRUE(same_bits(r.output, output_networks_of(d)));
    EXPECT_EQ(r.QIT.value(), d.QIT.value());
    EXPECT_EQ(r.QIP.value(), d.QIP.value());
  }
}

}  // namespace
}  // namespace triode
