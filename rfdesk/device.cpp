// SPDX-License-Identifier: MIT
#include "device.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace rfdesk {

// Works out a transistor's figures from its four S-parameters and derives the gains and circles
// drawn from them. device_figures is the base: both gain-circle functions call it for delta, K and
// MAG, while the stability circles compute delta themselves and share one helper, in which
// swapping the ports turns the source plane into the load plane. interpolate stands apart and
// supplies S between tabulated frequencies. Figures that hold only under a condition stay empty
// optionals, so test mag, gtu_max, gamma_s and gamma_l before reading them.
DeviceFigures device_figures(const Mat2& s) {
  const cplx s11 = s[0], s12 = s[1], s21 = s[2], s22 = s[3];
  DeviceFigures f;
  f.delta = s11 * s22 - s12 * s21;
  const double p = std::abs(s12 * s21), d2 = std::norm(f.delta);
  f.k = (1 - std::norm(s11) - std::norm(s22) + d2) / (2 * p);
  f.mu = (1 - std::norm(s11)) / (std::abs(s22 - f.delta * std::conj(s11)) + p);
  f.mu_prime = (1 - std::norm(s22)) / (std::abs(s11 - f.delta * std::conj(s22)) + p);
  f.unconditionally_stable = f.mu > 1;
  f.msg = std::abs(s21) / std::abs(s12);
  // MSG (K - sqrt(K^2 - 1)), in the form that does not cancel at large K.
  if (f.k > 1) f.mag = f.msg / (f.k + std::sqrt(f.k * f.k - 1));
  f.u = std::abs(s11 * s12 * s21 * s22) / ((1 - std::norm(s11)) * (1 - std::norm(s22)));
  if (std::abs(s11) < 1 && std::abs(s22) < 1) f.gtu_max = std::norm(s21) / ((1 - std::norm(s11)) * (1 - std::norm(s22)));
  if (f.unconditionally_stable) {
    const double b1 = 1 + std::norm(s11) - std::norm(s22) - d2;
    const double b2 = 1 + std::norm(s22) - std::norm(s11) - d2;
    const cplx c1 = s11 - f.delta * std::conj(s22), c2 = s22 - f.delta * std::conj(s11);
    // The root inside the unit circle.
    const double r1 = std::sqrt(std::max(0.0, b1 * b1 - 4 * std::norm(c1)));
    const double r2 = std::sqrt(std::max(0.0, b2 * b2 - 4 * std::norm(c2)));
    f.gamma_s = (b1 - std::copysign(r1, b1)) / (2.0 * c1);
    f.gamma_l = (b2 - std::copysign(r2, b2)) / (2.0 * c2);
  }
  return f;
}

namespace {

// The circle |S_ii - delta conj(S_jj) ...|: the stable side holds the
// plane's centre when the other port's |S| is below 1 there.
StabilityCircle stability(cplx sii, cplx sjj, cplx delta, double p) {
  const double den = std::norm(sjj) - std::norm(delta);
  StabilityCircle c;
  c.circle.centre = std::conj(sjj - delta * std::conj(sii)) / den;
  c.circle.radius = p / std::fabs(den);
  const bool centre_inside = std::abs(c.circle.centre) < c.circle.radius;
  const bool centre_stable = std::abs(sii) < 1;
  // Equal flags, both true or both false, mean inside. With the circle's centre at 2 and radius
  // 0.5 the plane's centre lies outside it; if |sii| is 0.6 that point is stable, so the flags
  // differ and the stable side is outside.
  c.stable_inside = centre_inside == centre_stable;
  return c;
}

std::optional<Circle> gain_circle(cplx sii, cplx sjj, cplx s21, cplx delta, double k, double p, double gain) {
  const double g = gain / std::norm(s21);
  // Falls to zero where the gain reaches MSG (K - sqrt(K^2 - 1)), is negative from there to the
  // root with the plus sign, and turns positive again beyond it, hence the MAG test in both
  // callers.
  const double radicand = 1 - 2 * k * p * g + p * p * g * g;
  const double den = 1 + g * (std::norm(sii) - std::norm(delta));
  if (radicand < 0 || den == 0) return std::nullopt;
  const cplx c = sii - delta * std::conj(sjj);
  return Circle{g * std::conj(c) / den, std::sqrt(radicand) / std::fabs(den)};
}

}  // namespace

StabilityCircle input_stability_circle(const Mat2& s) {
  const cplx delta = s[0] * s[3] - s[1] * s[2];
  // Source plane: the circle of |S22'| = 1, stable side from |S22|.
  return stability(s[3], s[0], delta, std::abs(s[1] * s[2]));
}

StabilityCircle output_stability_circle(const Mat2& s) {
  const cplx delta = s[0] * s[3] - s[1] * s[2];
  return stability(s[0], s[3], delta, std::abs(s[1] * s[2]));
}

std::optional<Circle> available_gain_circle(const Mat2& s, double gain) {
  const DeviceFigures f = device_figures(s);
  // Past the MAG the circle equation has a second set of roots, not a gain.
  if (f.unconditionally_stable && gain > *f.mag) return std::nullopt;
  return gain_circle(s[0], s[3], s[2], f.delta, f.k, std::abs(s[1] * s[2]), gain);
}

std::optional<Circle> operating_gain_circle(const Mat2& s, double gain) {
  const DeviceFigures f = device_figures(s);
  if (f.unconditionally_stable && gain > *f.mag) return std::nullopt;
  return gain_circle(s[3], s[0], s[2], f.delta, f.k, std::abs(s[1] * s[2]), gain);
}

double transducer_gain(const Mat2& s, cplx gs, cplx gl) {
  const cplx s11 = s[0], s12 = s[1], s21 = s[2], s22 = s[3];
  // The input reflection once gl loads the output: S11 when gl is 0. With gs also 0 the gain
  // reduces to |S21|^2.
  const cplx gin = s11 + s12 * s21 * gl / (1.0 - s22 * gl);
  return (1 - std::norm(gs)) * std::norm(s21) * (1 - std::norm(gl)) / std::norm((1.0 - gs * gin) * (1.0 - s22 * gl));
}

Mat2 interpolate(const std::vector<double>& f_Hz, const std::vector<Mat2>& s, double f) {
  // Emptiness is tested first because front() and back() need an element. The 1e-12 margins admit
  // a frequency that misses an end only by rounding.
  if (f_Hz.empty() || f < f_Hz.front() * (1 - 1e-12) || f > f_Hz.back() * (1 + 1e-12))
    throw std::out_of_range("outside the file's frequencies");
  // The binary search needs f_Hz in ascending order, with s in step with it.
  std::size_t hi = std::lower_bound(f_Hz.begin(), f_Hz.end(), f) - f_Hz.begin();
  if (hi < f_Hz.size() && std::fabs(f_Hz[hi] - f) <= 1e-12 * f) return s[hi];
  if (hi == 0) return s[0];
  // Reached when f passes the last entry by rounding; hi would index beyond the table.
  if (hi == f_Hz.size()) return s.back();
  const std::size_t lo = hi - 1;
  const double t = (f - f_Hz[lo]) / (f_Hz[hi] - f_Hz[lo]);
  Mat2 out;
  for (int k = 0; k < 4; ++k) {
    const cplx a = s[lo][k], b = s[hi][k];
    // From 170 to -170 degrees the difference is -340; adding a full turn makes it +20, so halfway
    // lies at 180 instead of at 0.
    double turn = std::arg(b) - std::arg(a);
    if (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
    if (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
    out[k] = std::polar(std::abs(a) + t * (std::abs(b) - std::abs(a)), std::arg(a) + t * turn);
  }
  return out;
}

}  // namespace rfdesk
