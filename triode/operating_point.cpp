// SPDX-License-Identifier: MIT
#include "triode/operating_point.h"

namespace triode {

using rf::Num;

namespace {

// Conduction angle each class starts from, in degrees.
Single starting_angle_degrees(OperatingClass c) {
  switch (c) {
    case OperatingClass::C: return 165;
    case OperatingClass::B: return 180;
    case OperatingClass::AB1: return 185;
    case OperatingClass::AB2: return 190.35;
    case OperatingClass::User: break;
  }
  // Start for a User class whose angle was not entered; the bias search moves on from here.
  return 193.1;
}

// A current on a shared boundary belongs to the upper segment. The last segment includes its top
// end, which matters in mode WW, where range_warning does not reject it.
bool covers(const DriveSegment& s, Single IPT, bool last) {
  if (Num(IPT) < s.ipt_low) return false;
  return last ? Num(IPT) <= s.ipt_high : Num(IPT) < s.ipt_high;
}

// The plate side of each design mode.
void plate_computation(const Entries& e, OperatingPoint& p, bool reanalysis) {
  if (e.mode == Mode::Z) {
    p.VBmax = e.VDC;
    p.VSW = e.VDC - p.VBmin;
    // VDC 3000, VBmin 250 and PO 800 give VSW 2750, RL about 4727 and IPK about 1.16.
    p.RL = rf::sq(p.VSW) / (p.PO * 2);
    p.IPK = p.VSW / p.RL * 2;
  } else if (e.mode == Mode::Y) {
    p.VBmax = e.VDC;
    p.VSW = e.VDC - p.VBmin;
    p.IPK = p.VSW / p.RL * 2;
    p.IBdc = p.IPK / p.KP;
    p.PO = rf::sq(p.VSW) / (p.RL * 2);
  } else if (e.mode == Mode::WW) {
    p.IPK = p.IBdc * p.KP;
    p.VSW = p.IPK * p.RL / 2;
    // Here VBmax is a result: current and load fix the swing, which is added to VBmin.
    p.VBmax = p.VBmin + p.VSW;
    p.PO = rf::sq(p.VSW) / (p.RL * 2);
  } else if (e.mode == Mode::W) {
    // In the re-analysis the swing and minimum voltage of the design stand.
    if (!reanalysis) {
      p.VBmax = e.VDC;
      p.IPK = p.IBdc * p.KP;
      p.VSW = p.RL * p.IPK / 2;
      p.PO = rf::sq(p.VSW) / (p.RL * 2);
      // VBmin is what the swing leaves of VDC.
      p.VBmin = e.VDC - p.VSW;
    }
  }
}

// The warning for a peak plate current per tube outside the drive model, if any.
bool range_warning(const Entries& e, const OperatingPoint& p, const TubeData& tube, RangeWarning& w) {
  // Mode WW has no warning of its own; a current that no segment covers leaves VGK at 0, which
  // compute reports as OutOfRange.
  if (e.mode == Mode::WW) return false;
  const Single lo = tube.segment.front().ipt_low;
  const Single hi = tube.segment.back().ipt_high;
  if (Num(p.IPT) < lo) {
    if (e.mode == Mode::Z) w = {"PO TOO LOW - ENTER HIGHER POUT", 25, AskedValue::PO};
    else if (e.mode == Mode::W) w = {" POUT TOO LOW - ENTER HIGHER IB (DC) ", 22, AskedValue::IBdc};
    else if (e.mode == Mode::Y) w = {" POUT TOO LOW - ENTER LOWER RL ", 25, AskedValue::RL};
    else return false;
    return true;
  }
  if (Num(p.IPT) >= hi) {
    if (e.mode == Mode::Z) w = {"PO TOO HIGH - ENTER LOWER POUT", 25, AskedValue::PO};
    else if (e.mode == Mode::W) w = {" PDISS TOO HIGH - ENTER LOWER IB (DC) ", 22, AskedValue::IBdc};
    else if (e.mode == Mode::Y) w = {" PDISS TOO HIGH - ENTER HIGHER RL ", 23, AskedValue::RL};
    else return false;
    return true;
  }
  return false;
}

// Drive voltage and grid current from the segments; the last covering one wins.
void drive_segments(OperatingPoint& p, const TubeData& tube) {
  // Stays 0 when no segment covers IPT, and compute tests for that.
  p.VGK = 0;
  for (int i = 0; i < kSegments; ++i) {
    const DriveSegment& s = tube.segment[static_cast<std::size_t>(i)];
    if (!covers(s, p.IPT, i == kSegments - 1)) continue;
    // A straight line in IPT whose slope and offset are themselves linear in VR; VR 0 stands for
    // vmin_low.
    p.VGK = p.IPT * (s.vg_slope_vr * p.VR + s.vg_slope) + (s.vg_offset_vr * p.VR + s.vg_offset);
    p.F = (p.IPT - s.ipt_low) / rf::abs(s.ipt_high - s.ipt_low);
    const Num A = s.ig_low_slope * p.F + s.ig_low;
    const Num B = s.ig_high_slope * p.F + s.ig_high;
    // A applies at VR 0 and B at VR 1: A 0.4, B 0.2 and VR 0.25 give 0.35 before the last term.
    p.IGPK = A - (A - B) * p.VR + rf::abs(p.VGK * p.IPT / p.VBmin);
  }
}

void derived(const Entries& e, OperatingPoint& p, bool reanalysis);

}  // namespace

Single grid_current_ratio(Single R) {
  struct Row {
    float to;
    double base, slope, from;
  };
  static constexpr Row rows[] = {
      {0.05f, 4.14, 1.2, 0.0},    {0.10f, 4.22, 1.6, 0.05},   {0.15f, 4.30, 2.0, 0.10},
      {0.20f, 4.40, 2.4, 0.15},   {0.25f, 4.52, 3.0, 0.20},   {0.30f, 4.67, 3.4, 0.25},
      {0.35f, 4.84, 4.0, 0.30},   {0.40f, 5.04, 4.4, 0.35},   {0.45f, 5.26, 4.8, 0.40},
      {0.50f, 5.50, 5.6, 0.45},   {0.55f, 5.78, 6.4, 0.50},   {0.60f, 6.10, 7.8, 0.55},
      {0.65f, 6.49, 9.2, 0.60},   {0.70f, 6.95, 11.4, 0.65},  {0.75f, 7.52, 14.6, 0.70},
      {0.80f, 8.25, 20.0, 0.75},  {0.85f, 9.25, 29.0, 0.80},  {0.90f, 10.70, 48.4, 0.85},
      {0.95f, 13.12, 110.2, 0.90},
  };
  // The limits are compared in single precision, as the table is stored.
  for (const Row& r : rows) {
    // Rounding the row's start to single as well makes an R on that start yield exactly the base.
    if (R.value() < r.to) return Num(r.base) + Num(r.slope) * (Num(R) - Num(Single(r.from)));
  }
  return 20;
}

namespace {

// Works through plate, range check, drive and bias at one angle, then the grid quantities, and
// derived() last because it needs VGPK and IGPK. An early return leaves p with the values of the
// unfinished pass.
OperatingPointResult compute(const Entries& e, OperatingPoint& p, const TubeData& tube, bool reanalysis) {
  // The conduction angle the class starts from, unless the user gave it.
  if (!(e.class_code == OperatingClass::User && e.user_choice == UserGiven::Angle)) {
    p.THETA = starting_angle_degrees(e.class_code) / kDegreesPerRadian;
  }
  const bool bias_search = e.class_code == OperatingClass::User && e.user_choice == UserGiven::Bias;
  // Plate, drive and bias at that angle, repeated by the bias search.
  for (long step = 0;; ++step) {
    p.CT2 = rf::cos(p.THETA / 2);
    // Peak over mean plate current: at 180 degrees THETA is pi, and so is KP.
    p.KP = rf::sq(kPI) / p.THETA;
    plate_computation(e, p, reanalysis);
    // Keeps the load as it is before derived() raises RL by the drive voltage.
    p.RLD = p.RL;
    p.RX = rf::sqrt(p.RL * 50);
    // Must come before the next line, which rounds VBmin down to hundredths.
    p.VR = (p.VBmin - tube.vmin_low) / rf::abs(tube.vmin_high - tube.vmin_low);
    p.VBmin = rf::int_floor(p.VBmin * 100) / 100;
    // Per tube and rounded down to thousandths: 1.1636 shared by two tubes gives 0.581.
    p.IPT = rf::int_floor(p.IPK / e.NT * 1000) / 1000;

    OperatingPointResult res;
    if (range_warning(e, p, tube, res.warning)) {
      res.kind = OperatingPointResult::Kind::Warning;
      return res;
    }
    drive_segments(p, tube);
    if (Num(p.VGK) == 0) {
      res.kind = OperatingPointResult::Kind::OutOfRange;
      return res;
    }
    // The segments describe one tube, while IPK and the sums below are for all NT tubes.
    p.IGPK = p.IGPK * e.NT;
    // In the re-analysis p starts from the built point, so its bias stands.
    if (!reanalysis) p.VBIAS = p.CT2 * (p.VGK + p.VBmin / tube.mu) + e.VDC / tube.mu;
    if (!bias_search) break;
    const Num D = p.VBIAS - e.VBUSER;
    // A bias above the wanted one needs a wider angle, since cos(THETA / 2) falls as THETA grows.
    // The steps differ, 0.005 up and 0.006 down, so one reversal does not land on the angle just
    // left.
    if (D > 0.05) {
      p.THETA = p.THETA + Num(0.005) / kDegreesPerRadian;
    } else if (D < -0.05) {
      p.THETA = p.THETA - Num(0.006) / kDegreesPerRadian;
    } else {
      break;
    }
    // The bias goes with cos(THETA / 2), so the angles above 0 and up to 360
    // degrees give every bias an entered angle can; the search ends when it
    // leaves them, or after as many steps as sweeping them both ways takes
    // (a bias that the angle steps keep jumping across).
    const Num degrees = Num(p.THETA) * kDegreesPerRadian;
    if (degrees <= 0 || degrees > kBiasSearchMaxAngle || step + 1 >= kBiasSearchSteps) {
      res.kind = OperatingPointResult::Kind::BiasBoundReached;
      return res;
    }
  }
  p.IKPK = p.IPK + p.IGPK;
  // Mode Y set its IBdc in plate_computation; mode Z has none until here.
  if (e.mode != Mode::Y) p.IBdc = p.IPK / p.KP;
  p.VGPK = rf::abs(p.VGK + p.VBIAS);
  const Single R = rf::abs(p.VBIAS / p.VGPK);
  p.KG = grid_current_ratio(R);
  p.IG = p.IGPK / p.KG;

  derived(e, p, reanalysis);
  return {};
}

void derived(const Entries& e, OperatingPoint& p, bool reanalysis) {
  // An FO of 0 asks for the default frequency, and FO is filled in to match it.
  if (Num(p.FO) == 0) {
    p.OMEGA = e.OMEGA0;
    p.FO = p.OMEGA / (kPI * 2);
  }
  // The drive voltage adds to the plate swing: VSW 2750, VGPK 100 and IPK 1.1636 raise RL from
  // about 4727 to 4899. Starting from VSW, not RL, lets at_frequency repeat this without adding
  // the drive twice.
  p.RL = (p.VSW + p.VGPK) / p.IPK * 2;
  p.ZG = p.VGPK / p.IGPK * 2;
  p.ZP = p.VGPK / p.IPK * 2;
  p.ZIN = Num(1) / (Num(1) / p.ZG + Num(1) / p.ZP);
  p.XCK = Num(1000000) / (p.OMEGA * e.CKGT);
  p.XPG = Num(1000000) / (p.OMEGA * e.CPGT);

  const bool capacitance_dominates = Num(p.XCK) <= p.ZIN;
  if (capacitance_dominates) {
    // Equal resistance and reactance: ZIN 50 gives RSER 35.4 and XSER -35.4, hence RPAR and XPAR
    // both 70.7.
    p.RSER = rf::sqrt(rf::sq(p.ZIN) / 2);
    p.XSER = -Num(p.RSER);
    p.RPAR = (rf::sq(p.XSER / p.RSER) + 1) * p.RSER;
    p.XPAR = -p.RPAR * p.RSER / p.XSER;
    // The 45-degree input sets RPAR and the reactance the RFC tunes XCK to;
    // the input itself is RPAR with CKGT across, as in the other branch.
    p.RSER = p.RPAR / (rf::sq(p.RPAR / p.XCK) + 1);
    p.XSER = -p.RPAR * p.RSER / p.XCK;
  } else {
    // Takes the part of XCK out of ZIN: ZIN 50 and XCK 100 give 1 / sqrt(0.0004 - 0.0001), about
    // 57.7.
    p.RPAR = Num(1) / rf::sqrt(rf::abs(rf::sq(Num(1) / p.ZIN) - rf::sq(Num(1) / p.XCK)));
    p.RSER = p.RPAR / (rf::sq(p.RPAR / p.XCK) + 1);
    p.XSER = -p.RPAR * p.RSER / p.XCK;
  }
  // The built amplifier keeps its cathode RFC.
  if (!reanalysis) {
    if (!capacitance_dominates) {
      // Equal and opposite to the cathode capacitance, so the two cancel and RPAR remains.
      p.XRFC = -Num(p.XCK);
    } else if (Num(p.XCK) != p.XPAR) {
      // The RFC that turns XCK into XPAR when placed across it: XCK 40 and XPAR 70.7 give about
      // -92.
      p.XRFC = p.XCK * p.XPAR / (p.XCK - p.XPAR);
    } else {
      // XCK already has the wanted value and the quotient above would divide by zero, so the RFC
      // is a choke of QLI times XCK.
      p.XRFC = -e.QLI * p.XCK;
    }
  }
  // The value input_networks_from returns to when a cathode RFC of 0 is typed.
  p.XRFC0 = p.XRFC;

  p.PDC = e.VDC * p.IBdc;
  // Uses the raised RL, so PL exceeds PO by the share the drive feeds through. GAIN is taken from
  // PL, EFF from PO.
  p.PL = rf::sq(p.IPK) * p.RL / 8;
  p.PD = p.PDC - p.PO;
  p.PIN = rf::sq(p.VGPK) / (p.ZIN * 2);
  p.PG = rf::sq(p.VGPK) / (p.ZG * 2);
  p.GAIN = Num(10) * rf::log(p.PL / p.PIN) / rf::log(10);
  p.EFF = p.PO / p.PDC;
}

}  // namespace

namespace {

// The given values a computation starts from and may settle.
OperatingPoint& given(OperatingPoint& p, const Entries& e) {
  // Fields not listed here keep what p held, which is how the built VBIAS and XRFC reach a
  // re-analysis.
  p.THETA = e.THETA;
  p.VBmin = e.VBmin;
  p.PO = e.PO;
  p.IBdc = e.IBdc;
  p.RL = e.RL;
  p.FO = e.FO;
  p.OMEGA = e.OMEGA;
  return p;
}

OperatingPointResult run(const Entries& e, OperatingPoint p, const TubeData& tube, bool reanalysis) {
  OperatingPointResult r = compute(e, given(p, e), tube, reanalysis);
  // Copied after compute has changed p, and also when it stopped early.
  r.point = p;
  return r;
}

}  // namespace

OperatingPointResult operating_point(const Entries& e, const TubeData& tube) { return run(e, {}, tube, false); }

OperatingPointResult reanalysed_operating_point(const Entries& e, const OperatingPoint& built, const TubeData& tube) {
  return run(e, built, tube, true);
}

OperatingPoint at_frequency(const Entries& e, const OperatingPoint& p) {
  OperatingPoint q = p;
  q.FO = e.FO;
  q.OMEGA = e.OMEGA;
  // Passing false designs the cathode RFC again for the new frequency; angle, bias and currents
  // stay.
  derived(e, q, false);
  return q;
}

Entries entries_of(const Design& d) {
  Entries e;
  e.mode = d.mode;
  e.class_code = d.class_code;
  e.user_choice = d.user_choice;
  e.VDC = d.VDC;
  e.VBmin = d.VBmin;
  e.PO = d.PO;
  e.IBdc = d.IBdc;
  e.RL = d.RL;
  e.THETA = d.THETA;
  e.VBUSER = d.VBUSER;
  e.NT = d.NT;
  e.CKGT = d.CKGT;
  e.CPGT = d.CPGT;
  e.FO = d.FO;
  e.OMEGA = d.OMEGA;
  e.OMEGA0 = d.OMEGA0;
  e.QLI = d.QLI;
  return e;
}

// Both copies between Design and OperatingPoint expand this list, so a new field must be added
// here to survive the round trip.
#define TRIODE_OPERATING_POINT_FIELDS(X)                                                                            \
  X(THETA) X(VBmin) X(PO) X(IBdc) X(RL) X(FO) X(OMEGA) X(CT2) X(KP) X(VBmax) X(VSW) X(IPK) X(RLD) X(RX) X(VR) X(IPT) \
  X(F) X(VGK) X(IGPK) X(VBIAS) X(IKPK) X(VGPK) X(KG) X(IG) X(ZG) X(ZP) X(ZIN) X(XCK) X(XPG) X(RSER) X(XSER)        \
  X(RPAR) X(XPAR) X(XRFC) X(XRFC0) X(PDC) X(PL) X(PD) X(PIN) X(PG) X(GAIN) X(EFF)

OperatingPoint operating_point_of(const Design& d) {
  OperatingPoint p;
#define X(name) p.name = d.name;
  TRIODE_OPERATING_POINT_FIELDS(X)
#undef X
  return p;
}

void store(Design& d, const OperatingPoint& p) {
#define X(name) d.name = p.name;
  TRIODE_OPERATING_POINT_FIELDS(X)
#undef X
}

namespace {

OperatingPointResult on_design(Design& d, const TubeData& tube, bool reanalysis) {
  OperatingPointResult r = run(entries_of(d), operating_point_of(d), tube, reanalysis);
  // Stored whatever the outcome, so after a warning the design holds a partly computed point.
  store(d, r.point);
  return r;
}

}  // namespace

OperatingPointResult operating_point(Design& d, const TubeData& tube) { return on_design(d, tube, false); }

OperatingPointResult reanalysed_operating_point(Design& d, const TubeData& tube) { return on_design(d, tube, true); }

// OMEGA must already match the new FO, since both are taken from the design as they stand.
void derived_quantities(Design& d, const TubeData& /*tube*/) { store(d, at_frequency(entries_of(d), operating_point_of(d))); }

}  // namespace triode
