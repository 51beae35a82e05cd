// SPDX-License-Identifier: MIT
#include "triode/design.h"

#include <array>
#include <utility>

namespace triode {

namespace {

// Translates the design enums to and from their displayed names and supplies small values derived
// from a Design. One table per enum serves both directions, so a new enumerator needs a single
// entry here. The functions keep no state; they read or fill the Design the caller passes.
constexpr std::array<std::pair<Mode, std::string_view>, 4> kModes = {
    {{Mode::Z, "Z"}, {Mode::Y, "Y"}, {Mode::WW, "WW"}, {Mode::W, "W"}}};
constexpr std::array<std::pair<OperatingClass, std::string_view>, 5> kClasses = {{{OperatingClass::C, "C"},
                                                                                  {OperatingClass::B, "B"},
                                                                                  {OperatingClass::AB1, "AB1"},
                                                                                  {OperatingClass::AB2, "AB2"},
                                                                                  {OperatingClass::User, "USER"}}};

template <typename E, std::size_t N>
std::string_view name_of(const std::array<std::pair<E, std::string_view>, N>& names, E e) {
  for (const auto& [value, name] : names)
    if (value == e) return name;
  // An enumerator without a table entry yields an empty view.
  return {};
}

template <typename E, std::size_t N>
std::optional<E> value_of(const std::array<std::pair<E, std::string_view>, N>& names, std::string_view text) {
  // The match is exact and case-sensitive: "AB1" is found, "ab1" gives nullopt.
  for (const auto& [value, name] : names)
    if (name == text) return value;
  return std::nullopt;
}

}  // namespace

std::string_view mode_name(Mode m) { return name_of(kModes, m); }
std::string_view class_name(OperatingClass c) { return name_of(kClasses, c); }
std::optional<Mode> mode_named(std::string_view upper) { return value_of(kModes, upper); }
std::optional<OperatingClass> class_named(std::string_view upper) { return value_of(kClasses, upper); }

// FO must already be set, because OMEGA is 2 * pi * FO: 7 MHz gives about 43.98 Mrad/s.
void new_design_defaults(Design& d) {
  d.OMEGA = rf::Num(kPI) * d.FO * 2;
  d.OMEGA0 = d.OMEGA;
  d.QLI = 5;
  d.QLO = 12;
  d.RS = 50;
  d.RLOAD = 50;
}

// Zero reactance counts as positive and shows "+J".
std::string_view cathode_sign(const Design& d) { return rf::Num(d.XSER) < 0 ? "-J" : "+J"; }

Single shown_input_q(const Design& d) {
  if (!d.reanalysed) return d.QLI;
  return d.topology == InputTopology::T ? d.QIT : d.QIP;
}

}  // namespace triode
