// SPDX-License-Identifier: MIT
#include "y_to_s.h"

#include <math.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace devfile {

// atan(n / d) for d > 0 with one division, the quotient itself never formed:
// u = |n| / d up to tan(pi/8) directly, up to tan(3 pi/8) as
// pi/4 + atan((u - 1) / (u + 1)), beyond as pi/2 - atan(1 / u). The
// polynomial in v^2 is a Chebyshev fit to (atan(v) - v) / v^3 on
// |v| <= 0.4147.
static inline double atan_within(double n, double d) {
  const double a = std::fabs(n);
  double base = 0, v = 0;
  if (a > 0x1.3504f333f9de6p+1 * d) {
    base = 0x1.921fb54442d18p+0;
    v = -d / a;
  } else if (a > 0x1.a827999fcef32p-2 * d) {
    base = 0x1.921fb54442d18p-1;
    v = (a - d) / (a + d);
  } else {
    v = a / d;
  }
  // Estrin's scheme: the terms in pairs, so they need not wait for each other.
  const double z = v * v, z2 = z * z, z4 = z2 * z2;
  const double p01 = -0x1.555555555539bp-2 + 0x1.99999998cdc6fp-3 * z;
  const double p23 = -0x1.249248a8871cap-3 + 0x1.c71c3763c46f2p-4 * z;
  const double p45 = -0x1.74562aba0dccdp-4 + 0x1.3a9c96268eb74p-4 * z;
  const double p67 = -0x1.0c4bc85e10df2p-4 + 0x1.a735398b0d326p-5 * z;
  const double p = (p01 + p23 * z2) + (p45 + p67 * z2) * z4 + -0x1.bd7e2534bf449p-6 * (z4 * z4);
  return std::copysign(base + (v + v * z * p), n);
}

double quick_atan(double n, double d) { return atan_within(n, d); }

// Rounding to nearest is monotonic, so the two ends of the range decide.
bool settled(double v, double err) {
  const double slack = err + std::fabs(v) * 0x1p-52;
  return static_cast<float>(v - slack) == static_cast<float>(v + slack);
}

// Only the midpoints between two singles divide the doubles that round to
// each, and there the low 29 of the 52 fraction bits read 2^28.
bool settled_ulps(double v, std::int64_t ulps) {
  if (v == 0) return true;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const std::uint64_t exponent = (bits >> 52) & 0x7ff;
  if (exponent - (1023 - 125) > 250) return false;  // near or beyond the singles' range
  const std::int64_t from_midpoint = static_cast<std::int64_t>(bits & 0x1fffffff) - 0x10000000;
  return static_cast<std::uint64_t>(from_midpoint + ulps) > static_cast<std::uint64_t>(2 * ulps);
}

namespace {

using rf::Num;
using rf::Single;

// The conversion is done with shortcuts first: plain double arithmetic, an
// arctangent of its own, and the sums' sines and cosines from those already
// known. Each shortcut value carries a bound on its distance from the
// library's, and is rounded to a single only where the whole of that distance
// rounds to the same single. Where it does not, or where the direct way would
// raise an error, the conversion starts again the direct way, so the digits
// and the errors are its own.
struct Unsure {};

// Plain double arithmetic, without the console's checks: a zero divisor or a
// value beyond the singles gives up instead, and the direct way raises the
// error. Sums and products of singles stay finite in double.
struct Raw {
  double v = 0;
  Raw(double x) : v(x) {}                  // NOLINT: literals mix freely
  Raw(Single x) : v(x.dvalue()) {}         // NOLINT
  Raw(Num x) : v(x.value()) {}             // NOLINT
  double value() const { return v; }
  operator Single() const {                // NOLINT: stored as a single
    if (!std::isfinite(static_cast<float>(v))) throw Unsure{};
    return Single(v);
  }
};
inline Raw operator+(Raw a, Raw b) { return a.v + b.v; }
inline Raw operator-(Raw a, Raw b) { return a.v - b.v; }
inline Raw operator*(Raw a, Raw b) { return a.v * b.v; }
inline Raw operator/(Raw a, Raw b) {
  if (b.v == 0) throw Unsure{};
  return a.v / b.v;
}
inline Raw operator-(Raw a) { return -a.v; }
inline Raw sq(Raw x) { return x.v * x.v; }
inline Raw sqrt(Raw x) { return std::sqrt(x.v); }  // only of sums of squares

Single settle(double v, double err) {
  if (!settled(v, err)) throw Unsure{};
  return Single(v);
}

Single settle_ulps(double v, std::int64_t ulps) {
  if (!settled_ulps(v, ulps)) throw Unsure{};
  return Single(v);
}

// quick_atan is within 2^-46 of atan relative, the library within 2^-52:
// together at most 2^8 + 4 units in the last place of the angle, counted in
// the smaller units of the binade below where the two straddle a power of
// two. Zero is exact in both.
constexpr std::int64_t kAngleUlps = 300;
// A sine or cosine from the addition theorem: the two angles' errors above,
// times pi, plus a few roundings; with room to spare.
constexpr double kSumErr = 0x1p-42;

struct Polar {
  Single mag, arg;
  // tan(arg / 2) = b / (a + |z|) as its two parts, and the angle before it
  // is rounded to a single.
  double num = 0, den = 0, angle = 0;
};

// Magnitude and argument as the conversion defines them: the argument as
// 2 atn(b / (a + |z|)), with 0 and the negative real axis taken apart. The square of
// a single is exact in double, so sq() gives what the power with exponent 2
// gives, at a fraction of its cost.
template <bool kShortcut>
Polar polar(Single a, Single b) {
  using T = std::conditional_t<kShortcut, Raw, Num>;
  Polar p;
  p.mag = sqrt(sq(T(a)) + sq(T(b)));
  const T den = T(a) + p.mag;
  if constexpr (kShortcut) {
    if (den.value() == 0) throw Unsure{};  // 0 or the negative real axis: the direct way
    p.num = b.dvalue();
    p.den = den.value();
    p.angle = atan_within(p.num, p.den) * 2;
    p.arg = settle_ulps(p.angle, kAngleUlps);
  } else {
    // The half-angle tangent has no divisor at 0, whose argument is 0, nor
    // where |z| = -a: a negative real number, or one whose imaginary part is
    // lost beside a in a single, which is one as far as the arithmetic can
    // tell. Its argument is pi.
    Num angle = 0;
    if (den.value() != 0) {
      angle = rf::atn(Num(b) / den) * 2;
    } else if (p.mag.value() != 0) {
      angle = kPi;
    }
    p.angle = angle.value();
    p.arg = angle;
  }
  return p;
}

// Sine and cosine, and how far each may be from the library's value.
struct SinCos {
  Num s, c;
  double err = 0;
};

// Sine and cosine of one angle in one call; the same values as sin and cos.
SinCos sin_cos(Num x) {
  double s = 0, c = 0;
  ::sincos(x.value(), &s, &c);
  return {rf::checked(s), rf::checked(c)};
}

// Sine and cosine of the single `sum`, the rounded sum of the angles x and y
// whose sines and cosines are known: the addition theorem, then a Taylor step
// for the small remainder e = sum - x - y.
SinCos sum_sin_cos(double sx, double cx, double sy, double cy, double x, double y, Single sum) {
  const double e = (sum.dvalue() - x) - y;
  if (!(std::fabs(e) < 0x1p-18)) throw Unsure{};
  const double s0 = sx * cy + cx * sy, c0 = cx * cy - sx * sy;
  const double ce = 1 - e * e * 0.5;
  const double s = s0 * ce + c0 * e, c = c0 * ce - s0 * e;
  if (!std::isfinite(s) || !std::isfinite(c)) throw Unsure{};
  return {Num(s), Num(c), kSumErr};
}

// The same for the sum of two polar arguments, from their half-angle
// tangents n / d: cos t = (d^2 - n^2) / (d^2 + n^2), sin t = 2nd / (d^2 + n^2).
// Parts of singles cannot overflow or vanish in these squares.
SinCos sum_sin_cos(const Polar& X, const Polar& Y, Single sum) {
  const double nx = X.num, dx = X.den, ny = Y.num, dy = Y.den;
  const double px = dx * dx + nx * nx, py = dy * dy + ny * ny;
  const double r = 1 / (px * py);  // one division for both denominators
  return sum_sin_cos(2 * nx * dx * py * r, (dx * dx - nx * nx) * py * r, 2 * ny * dy * px * r,
                     (dy * dy - ny * ny) * px * r, X.angle, Y.angle, sum);
}

template <bool kShortcut>
TwoPort convert(const TwoPort& Y) {
  using T = std::conditional_t<kShortcut, Raw, Num>;
  const Single Z0 = 50;
  const Single factor = -2;

  // Normalised admittances, split into real and imaginary parts.
  struct Part {
    Single m, t, g, b;
    SinCos sc;  // of t
  };
  auto split = [&](Single mag, Single deg) {
    Part p;
    p.m = T(mag) * Z0;
    p.t = T(deg) / kDegreesPerRadian;
    p.sc = sin_cos(p.t);
    p.g = T(p.m) * p.sc.c;
    p.b = T(p.m) * p.sc.s;
    return p;
  };
  const Part y11 = split(Y[M11], Y[P11]);
  const Part y21 = split(Y[M21], Y[P21]);
  const Part y12 = split(Y[M12], Y[P12]);
  const Part y22 = split(Y[M22], Y[P22]);

  // y12 * y21
  const Single P = T(y12.m) * y21.m;
  const Single Q = T(y12.t) + y21.t;

  auto polar_of = [](T re, T im) { return polar<kShortcut>(re, im); };
  const Polar A = polar_of(T(y11.g) + 1, y11.b);
  const Polar B = polar_of(T(y22.g) + 1, y22.b);
  const Polar C = polar_of(1 - T(y11.g), -T(y11.b));
  const Polar D = polar_of(1 - T(y22.g), -T(y22.b));

  const Polar AB{T(A.mag) * B.mag, T(A.arg) + B.arg};
  const Polar BC{T(B.mag) * C.mag, T(B.arg) + C.arg};
  const Polar AD{T(A.mag) * D.mag, T(A.arg) + D.arg};

  SinCos q, ab, bc, ad;
  if constexpr (kShortcut) {
    q = sum_sin_cos(y12.sc.s.value(), y12.sc.c.value(), y21.sc.s.value(), y21.sc.c.value(), y12.t.dvalue(),
                    y21.t.dvalue(), Q);
    ab = sum_sin_cos(A, B, AB.arg);
    bc = sum_sin_cos(B, C, BC.arg);
    ad = sum_sin_cos(A, D, AD.arg);
  } else {
    q = sin_cos(Q);
    ab = sin_cos(AB.arg);
    bc = sin_cos(BC.arg);
    ad = sin_cos(AD.arg);
  }

  // P cos Q and P sin Q are terms of the sums below, not stored values: each
  // real and imaginary part is rounded to a single once, as a whole.
  const T PcosQ = T(P) * q.c;
  const T PsinQ = T(P) * q.s;
  auto sum = [&](const Polar& X, const SinCos& x, T sign) {
    const T re = T(X.mag) * x.c + PcosQ * sign;
    const T im = T(X.mag) * x.s + PsinQ * sign;
    if constexpr (kShortcut) {
      const double err = std::fabs(X.mag.dvalue()) * x.err + std::fabs(P.dvalue()) * q.err;
      return polar<true>(settle(re.value(), err), settle(im.value(), err));
    } else {
      return polar_of(re, im);
    }
  };
  const Polar delta = sum(AB, ab, -1);
  const Polar N11 = sum(BC, bc, 1);
  const Polar N22 = sum(AD, ad, 1);

  const Polar S11{T(N11.mag) / delta.mag, T(N11.arg) - delta.arg};
  const Polar S12{T(y12.m) / delta.mag * factor, T(y12.t) - delta.arg};
  const Polar S21{T(y21.m) / delta.mag * factor, T(y21.t) - delta.arg};
  const Polar S22{T(N22.mag) / delta.mag, T(N22.arg) - delta.arg};

  TwoPort S;
  S[M11] = floor_magnitude(S11.mag);
  S[P11] = floor_angle(S11.arg);
  S[M21] = floor_magnitude(S21.mag);
  S[P21] = floor_angle(S21.arg);
  S[M12] = floor_magnitude(S12.mag);
  S[P12] = floor_angle(S12.arg);
  S[M22] = floor_magnitude(S22.mag);
  S[P22] = floor_angle(S22.arg);
  return S;
}

}  // namespace

Single floor_magnitude(Single M) { return rf::int_floor(Num(M) * 100000.0) / 100000.0; }

Single floor_tenth(Single degrees) {
  const Single scale = 10;
  return rf::int_floor(Num(degrees) * scale) / scale;
}

Single floor_angle(Single radians) {
  const Single degrees = Num(radians) * kDegreesPerRadian;
  return floor_tenth(degrees);
}

TwoPort y_to_s(const TwoPort& Y) {
  try {
    return convert<true>(Y);
  } catch (const Unsure&) {
    return convert<false>(Y);
  }
}

TwoPort y_to_s_direct(const TwoPort& Y) { return convert<false>(Y); }

}  // namespace devfile
