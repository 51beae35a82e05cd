#include "y_to_s.h"

#include <math.h>

namespace devfile {

namespace {

using rf::Num;
using rf::Single;

struct Polar {
  Single mag, arg;
};

// Magnitude and argument as the conversion defines them: the argument as
// 2 atn(b / (a + |z|)), which fails on the negative real axis. The square of
// a single is exact in double, so sq() gives what the power with exponent 2
// gives, at a fraction of its cost.
Polar polar(Single a, Single b) {
  Polar p;
  p.mag = rf::sqrt(rf::sq(a) + rf::sq(b));
  p.arg = rf::atn(Num(b) / (Num(a) + p.mag)) * 2;
  return p;
}

Polar polar_of(Num re, Num im) { return polar(Single(re), Single(im)); }

// Sine and cosine of one angle in one call; the same values as sin and cos.
struct SinCos {
  Num s, c;
};
SinCos sin_cos(Num x) {
  double s = 0, c = 0;
  ::sincos(x.value(), &s, &c);
  return {rf::checked(s), rf::checked(c)};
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
  const Single Z0 = 50;
  const Single factor = -2;

  // Normalised admittances, split into real and imaginary parts.
  struct Part {
    Single m, t, g, b;
  };
  auto split = [&](Single mag, Single deg) {
    Part p;
    p.m = Num(mag) * Z0;
    p.t = Num(deg) / kDegreesPerRadian;
    const SinCos t = sin_cos(p.t);
    p.g = Num(p.m) * t.c;
    p.b = Num(p.m) * t.s;
    return p;
  };
  const Part y11 = split(Y[M11], Y[P11]);
  const Part y21 = split(Y[M21], Y[P21]);
  const Part y12 = split(Y[M12], Y[P12]);
  const Part y22 = split(Y[M22], Y[P22]);

  // y12 * y21
  const Single P = Num(y12.m) * y21.m;
  const Single Q = Num(y12.t) + y21.t;

  const Polar A = polar_of(Num(y11.g) + 1, y11.b);
  const Polar B = polar_of(Num(y22.g) + 1, y22.b);
  const Polar C = polar_of(1 - Num(y11.g), -Num(y11.b));
  const Polar D = polar_of(1 - Num(y22.g), -Num(y22.b));

  const Polar AB{Num(A.mag) * B.mag, Num(A.arg) + B.arg};
  const Polar BC{Num(B.mag) * C.mag, Num(B.arg) + C.arg};
  const Polar AD{Num(A.mag) * D.mag, Num(A.arg) + D.arg};

  // P cos Q and P sin Q are terms of the sums below, not stored values: each
  // real and imaginary part is rounded to a single once, as a whole.
  const SinCos q = sin_cos(Q), ab = sin_cos(AB.arg), bc = sin_cos(BC.arg), ad = sin_cos(AD.arg);
  const Num PcosQ = Num(P) * q.c;
  const Num PsinQ = Num(P) * q.s;
  const Polar delta = polar_of(Num(AB.mag) * ab.c - PcosQ, Num(AB.mag) * ab.s - PsinQ);
  const Polar N11 = polar_of(Num(BC.mag) * bc.c + PcosQ, Num(BC.mag) * bc.s + PsinQ);
  const Polar N22 = polar_of(Num(AD.mag) * ad.c + PcosQ, Num(AD.mag) * ad.s + PsinQ);

  const Polar S11{Num(N11.mag) / delta.mag, Num(N11.arg) - delta.arg};
  const Polar S12{Num(y12.m) / delta.mag * factor, Num(y12.t) - delta.arg};
  const Polar S21{Num(y21.m) / delta.mag * factor, Num(y21.t) - delta.arg};
  const Polar S22{Num(N22.mag) / delta.mag, Num(N22.arg) - delta.arg};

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

}  // namespace devfile
