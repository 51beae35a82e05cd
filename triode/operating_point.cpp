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
  return 193.1;
}

bool covers(const DriveSegment& s, Single IPT, bool last) {
  if (Num(IPT) < s.ipt_low) return false;
  return last ? Num(IPT) <= s.ipt_high : Num(IPT) < s.ipt_high;
}

// The plate side of each design mode.
void plate_computation(Design& d, bool reanalysis) {
  if (d.mode == Mode::Z) {
    d.VBmax = d.VDC;
    d.VSW = d.VDC - d.VBmin;
    d.RL = rf::sq(d.VSW) / (d.PO * 2);
    d.IPK = d.VSW / d.RL * 2;
  } else if (d.mode == Mode::Y) {
    d.VBmax = d.VDC;
    d.VSW = d.VDC - d.VBmin;
    d.IPK = d.VSW / d.RL * 2;
    d.IBdc = d.IPK / d.KP;
    d.PO = rf::sq(d.VSW) / (d.RL * 2);
  } else if (d.mode == Mode::WW) {
    d.IPK = d.IBdc * d.KP;
    d.VSW = d.IPK * d.RL / 2;
    d.VBmax = d.VBmin + d.VSW;
    d.PO = rf::sq(d.VSW) / (d.RL * 2);
  } else if (d.mode == Mode::W) {
    // In the re-analysis the swing and minimum voltage of the design stand.
    if (!reanalysis) {
      d.VBmax = d.VDC;
      d.IPK = d.IBdc * d.KP;
      d.VSW = d.RL * d.IPK / 2;
      d.PO = rf::sq(d.VSW) / (d.RL * 2);
      d.VBmin = d.VDC - d.VSW;
    }
  }
}

// The warning for a peak plate current per tube outside the drive model, if any.
bool range_warning(const Design& d, const TubeData& tube, RangeWarning& w) {
  if (d.mode == Mode::WW) return false;
  const Single lo = tube.segment.front().ipt_low;
  const Single hi = tube.segment.back().ipt_high;
  if (Num(d.IPT) < lo) {
    if (d.mode == Mode::Z) w = {"PO TOO LOW - ENTER HIGHER POUT", 25, AskedValue::PO};
    else if (d.mode == Mode::W) w = {" POUT TOO LOW - ENTER HIGHER IB (DC) ", 22, AskedValue::IBdc};
    else if (d.mode == Mode::Y) w = {" POUT TOO LOW - ENTER LOWER RL ", 25, AskedValue::RL};
    else return false;
    return true;
  }
  if (Num(d.IPT) >= hi) {
    if (d.mode == Mode::Z) w = {"PO TOO HIGH - ENTER LOWER POUT", 25, AskedValue::PO};
    else if (d.mode == Mode::W) w = {" PDISS TOO HIGH - ENTER LOWER IB (DC) ", 22, AskedValue::IBdc};
    else if (d.mode == Mode::Y) w = {" PDISS TOO HIGH - ENTER HIGHER RL ", 23, AskedValue::RL};
    else return false;
    return true;
  }
  return false;
}

// Drive voltage and grid current from the segments; the last covering one wins.
void drive_segments(Design& d, const TubeData& tube) {
  d.VGK = 0;
  for (int i = 0; i < kSegments; ++i) {
    const DriveSegment& s = tube.segment[static_cast<std::size_t>(i)];
    if (!covers(s, d.IPT, i == kSegments - 1)) continue;
    d.VGK = d.IPT * (s.vg_slope_vr * d.VR + s.vg_slope) + (s.vg_offset_vr * d.VR + s.vg_offset);
    d.F = (d.IPT - s.ipt_low) / rf::abs(s.ipt_high - s.ipt_low);
    const Num A = s.ig_low_slope * d.F + s.ig_low;
    const Num B = s.ig_high_slope * d.F + s.ig_high;
    d.IGPK = A - (A - B) * d.VR + rf::abs(d.VGK * d.IPT / d.VBmin);
  }
}

void derived(Design& d, bool reanalysis);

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
    if (R.value() < r.to) return Num(r.base) + Num(r.slope) * (Num(R) - Num(Single(r.from)));
  }
  return 20;
}

namespace {

OperatingPointResult compute(Design& d, const TubeData& tube, bool reanalysis) {
  // The conduction angle the class starts from, unless the user gave it.
  if (!(d.class_code == OperatingClass::User && d.user_choice == UserGiven::Angle)) {
    d.THETA = starting_angle_degrees(d.class_code) / kDegreesPerRadian;
  }
  const bool bias_search = d.class_code == OperatingClass::User && d.user_choice == UserGiven::Bias;
  // Plate, drive and bias at that angle, repeated by the bias search.
  for (long step = 0;; ++step) {
    d.CT2 = rf::cos(d.THETA / 2);
    d.KP = rf::sq(kPI) / d.THETA;
    plate_computation(d, reanalysis);
    d.RLD = d.RL;
    d.RX = rf::sqrt(d.RL * 50);
    d.VR = (d.VBmin - tube.vmin_low) / rf::abs(tube.vmin_high - tube.vmin_low);
    d.VBmin = rf::int_floor(d.VBmin * 100) / 100;
    d.IPT = rf::int_floor(d.IPK / d.NT * 1000) / 1000;

    OperatingPointResult res;
    if (range_warning(d, tube, res.warning)) {
      res.kind = OperatingPointResult::Kind::Warning;
      return res;
    }
    drive_segments(d, tube);
    if (Num(d.VGK) == 0) {
      res.kind = OperatingPointResult::Kind::OutOfRange;
      return res;
    }
    d.IGPK = d.IGPK * d.NT;
    if (!reanalysis) d.VBIAS = d.CT2 * (d.VGK + d.VBmin / tube.mu) + d.VDC / tube.mu;
    if (!bias_search) break;
    const Num D = d.VBIAS - d.VBUSER;
    if (D > 0.05) {
      d.THETA = d.THETA + Num(0.005) / kDegreesPerRadian;
    } else if (D < -0.05) {
      d.THETA = d.THETA - Num(0.006) / kDegreesPerRadian;
    } else {
      break;
    }
    // The bias goes with cos(THETA / 2), so the angles above 0 and up to 360
    // degrees give every bias an entered angle can; the search ends when it
    // leaves them, or after as many steps as sweeping them both ways takes
    // (a bias that the angle steps keep jumping across).
    const Num degrees = Num(d.THETA) * kDegreesPerRadian;
    if (degrees <= 0 || degrees > kBiasSearchMaxAngle || step + 1 >= kBiasSearchSteps) {
      res.kind = OperatingPointResult::Kind::BiasBoundReached;
      return res;
    }
  }
  d.IKPK = d.IPK + d.IGPK;
  if (d.mode != Mode::Y) d.IBdc = d.IPK / d.KP;
  d.VGPK = rf::abs(d.VGK + d.VBIAS);
  const Single R = rf::abs(d.VBIAS / d.VGPK);
  d.KG = grid_current_ratio(R);
  d.IG = d.IGPK / d.KG;

  derived(d, reanalysis);
  return {};
}

void derived(Design& d, bool reanalysis) {
  if (Num(d.FO) == 0) {
    d.OMEGA = d.OMEGA0;
    d.FO = d.OMEGA / (kPI * 2);
  }
  d.RL = (d.VSW + d.VGPK) / d.IPK * 2;
  d.ZG = d.VGPK / d.IGPK * 2;
  d.ZP = d.VGPK / d.IPK * 2;
  d.ZIN = Num(1) / (Num(1) / d.ZG + Num(1) / d.ZP);
  d.XCK = Num(1000000) / (d.OMEGA * d.CKGT);
  d.XPG = Num(1000000) / (d.OMEGA * d.CPGT);

  const bool capacitance_dominates = Num(d.XCK) <= d.ZIN;
  if (capacitance_dominates) {
    d.RSER = rf::sqrt(rf::sq(d.ZIN) / 2);
    d.XSER = -Num(d.RSER);
    d.RPAR = (rf::sq(d.XSER / d.RSER) + 1) * d.RSER;
    d.XPAR = -d.RPAR * d.RSER / d.XSER;
    // The 45-degree input sets RPAR and the reactance the RFC tunes XCK to;
    // the input itself is RPAR with CKGT across, as in the other branch.
    d.RSER = d.RPAR / (rf::sq(d.RPAR / d.XCK) + 1);
    d.XSER = -d.RPAR * d.RSER / d.XCK;
  } else {
    d.RPAR = Num(1) / rf::sqrt(rf::abs(rf::sq(Num(1) / d.ZIN) - rf::sq(Num(1) / d.XCK)));
    d.RSER = d.RPAR / (rf::sq(d.RPAR / d.XCK) + 1);
    d.XSER = -d.RPAR * d.RSER / d.XCK;
  }
  // The built amplifier keeps its cathode RFC.
  if (!reanalysis) {
    if (!capacitance_dominates) {
      d.XRFC = -Num(d.XCK);
    } else if (Num(d.XCK) != d.XPAR) {
      d.XRFC = d.XCK * d.XPAR / (d.XCK - d.XPAR);
    } else {
      d.XRFC = -d.QLI * d.XCK;
    }
  }
  d.XRFC0 = d.XRFC;

  d.PDC = d.VDC * d.IBdc;
  d.PL = rf::sq(d.IPK) * d.RL / 8;
  d.PD = d.PDC - d.PO;
  d.PIN = rf::sq(d.VGPK) / (d.ZIN * 2);
  d.PG = rf::sq(d.VGPK) / (d.ZG * 2);
  d.GAIN = Num(10) * rf::log(d.PL / d.PIN) / rf::log(10);
  d.EFF = d.PO / d.PDC;
}

}  // namespace

OperatingPointResult operating_point(Design& d, const TubeData& tube) { return compute(d, tube, false); }

OperatingPointResult reanalysed_operating_point(Design& d, const TubeData& tube) { return compute(d, tube, true); }

void derived_quantities(Design& d, const TubeData& /*tube*/) { derived(d, false); }

}  // namespace triode
