// SPDX-License-Identifier: MIT
// device: a transistor's stability, gains, conjugate match and circles, from
// a device file or a Touchstone file, and the matching networks.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>

#include "commands.h"
#include "device.h"
#include "devfile/device_file.h"
#include "exporters.h"
#include "match.h"
#include "touchstone_reader.h"

namespace rfdesk {

namespace {

// Runs the device command: reads a transistor's S-parameters, computes its figures and fills a
// Report. run_device checks the options, device_data gives S at 50 ohm from either kind of file,
// and figures turns one matrix into an ordered list of Fields. A file with several frequencies and
// no --fo becomes a table and ends there; otherwise a single S, interpolated if need be, goes on
// to the optional chart, the file's noise figure and the matching networks. Those come from
// device_match_networks, and cascaded_transducer_gain then computes the gain of the first pair
// with the device between them.
std::string g(double v, int digits = 10) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*g", digits, v == 0 ? 0.0 : v);
  return buf;
}

Cell num(double v) { return figure(v, g(v)); }
// For power ratios, which MAG, MSG and the transducer gains are; a voltage ratio would need 20.
double db(double ratio) { return 10 * std::log10(ratio); }

// The sign is written apart from the size, so 25 - 10j gives "25-j10". A negative zero is replaced
// first, and a pure 50 ohm reads "50+j0".
std::string impedance_text(cplx z) {
  const double x = z.imag() == 0 ? 0.0 : z.imag();
  return g(z.real(), 6) + (x < 0 ? "-j" : "+j") + g(std::fabs(x), 6);
}

// A single as the decimal it was typed as (the file holds ".28", not 0.2800000012).
double typed(float v) { return std::stod(g(v, 7)); }

bool is_device_file(const std::string& path) {
  // Without this test the subtraction below would wrap around for a path shorter than the
  // extension. Case is ignored, so .DAT and .dat both count.
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".dat";
}

// S at 50 ohm at each of the file's frequencies.
TwoPortData device_data(const std::string& path, std::string& name) {
  // A device file holds a single frequency, so this branch returns one matrix and at most one
  // noise point; a Touchstone file may return many.
  if (is_device_file(path)) {
    devfile::DeviceRecord rec;
    try {
      rec = devfile::read_device_file(path);
    } catch (const rf::RunError& err) {
      raise_read_error(err.number(), path);
    }
    namespace item = devfile::item;
    name = rec.text[item::part_number];
    TwoPortData d;
    d.f_Hz = {typed(rec.number[item::frequency].value()) * 1e6};
    Mat2 s;
    // The file's order is S11, S21, S12, S22; the physical sign as `touchstone` writes it.
    const int at[4] = {item::S11M, item::S12M, item::S21M, item::S22M};
    // The list at follows Mat2's order, so k is also the index into s. Each angle is the item
    // right after its magnitude.
    for (int k = 0; k < 4; ++k) {
      // std::polar is undefined for a negative magnitude, so the sign has to move into the angle
      // before the call.
      const Polar p = physical_sign(rec.number[at[k]].value(), rec.number[at[k] + 1].value());
      s[k] = std::polar(typed(p.magnitude), typed(p.degrees) * std::numbers::pi / 180);
    }
    d.data = {s};
    // Only bipolar types get a noise point; for others d.noise stays empty and the report has no
    // noise line.
    if (devfile::is_bipolar(rec.text[item::type_code])) {
      NoisePoint n;
      n.f_Hz = typed(rec.number[item::nf_frequency].value()) * 1e6;
      n.nf_min_dB = typed(rec.number[item::NF].value());
      d.noise = {n};
    }
    return d;
  }
  TwoPortData d = read_network_file(path);
  if (d.ports != 2) throw DesignError(0, path + " is not a 2-port file");
  name = path;
  try {
    // The figures and the impedance formulas in this command assume 50 ohm at both ports, so data
    // in another form or reference is converted here.
    return convert(d, Param::S, {50, 50});
  } catch (const std::domain_error& e) {
    throw DesignError(0, e.what());
  }
}

// Splits at commas and takes a token only if the whole of it is a finite number: "10x" stops short
// of its end, "nan" parses but is not finite, and the empty token in "10,,12" makes stod throw.
// Each ends in the same usage error. An empty option gives no levels, hence no gain circles.
std::vector<double> gain_levels(const std::string& text) {
  std::vector<double> v;
  if (text.empty()) return v;
  std::istringstream in(text);
  for (std::string t; std::getline(in, t, ',');) {
    std::size_t used = 0;
    double x = 0;
    try {
      x = std::stod(t, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used == 0 || used != t.size() || !std::isfinite(x)) throw UsageError("--gain-circles wants dB levels: 10,12,14");
    v.push_back(x);
  }
  return v;
}

// One figure on its way to the report. The key also names the table column when several
// frequencies are listed. Fields with a complex value have an empty label, since run_device passes
// them on as data without one.
struct Field {
  std::string key, label;
  Cell value;
  std::string unit;
};

void add_circle(std::vector<Field>& f, const std::string& key, const std::string& label,
                const std::optional<Circle>& c) {
  // An absent circle still yields its three keys, so a gain level that is reachable at some
  // frequencies only keeps the same columns throughout. Stability circles convert to a filled
  // optional and never take this branch.
  if (!c) {
    f.push_back({key + "_centre_re", label + " CENTRE (RE)", text("unreachable"), ""});
    f.push_back({key + "_centre_im", label + " CENTRE (IM)", text("unreachable"), ""});
    f.push_back({key + "_radius", label + " RADIUS", text("unreachable"), ""});
    return;
  }
  f.push_back({key + "_centre_re", label + " CENTRE (RE)", num(c->centre.real()), ""});
  f.push_back({key + "_centre_im", label + " CENTRE (IM)", num(c->centre.imag()), ""});
  f.push_back({key + "_radius", label + " RADIUS", num(c->radius), ""});
}

// With no value the text "none" takes the number's place, so the key is present at every
// frequency.
Cell maybe(const std::optional<double>& v, bool in_db = true) {
  return v ? num(in_db ? db(*v) : *v) : text("none");
}

// Every figure at one frequency, in the order shown.
std::vector<Field> figures(const Mat2& s, double f_Hz, const std::vector<double>& levels) {
  const DeviceFigures d = device_figures(s);
  std::vector<Field> f;
  f.push_back({"f_mhz", "FREQUENCY", num(f_Hz / 1e6), "MHz"});
  const char* sn[] = {"s11", "s12", "s21", "s22"};
  const char* sl[] = {"S11", "S12", "S21", "S22"};
  // Shows S11, S21, S12, S22, although s is stored with S12 before S21.
  for (int k : {0, 2, 1, 3}) {
    f.push_back({std::string(sn[k]) + "_mag", std::string(sl[k]) + " MAG", num(std::abs(s[k])), ""});
    f.push_back({std::string(sn[k]) + "_ang", std::string(sl[k]) + " ANG", num(std::arg(s[k]) * 180 / std::numbers::pi), "deg"});
  }
  f.push_back({"k", "ROLLETT K", num(d.k), ""});
  f.push_back({"delta_mag", "|DELTA|", num(std::abs(d.delta)), ""});
  f.push_back({"mu", "MU (SOURCE SIDE)", num(d.mu), ""});
  f.push_back({"mu_prime", "MU' (LOAD SIDE)", num(d.mu_prime), ""});
  f.push_back({"stability", "STABILITY",
               text(d.unconditionally_stable ? "unconditionally stable"
                                             : "potentially unstable: some passive terminations make it oscillate"),
               ""});
  // K above 1 gives MAG followed by MSG; otherwise MSG stands alone under a label that says why.
  // Both cases use the key msg_db, so in a table they share a column.
  if (d.mag) f.push_back({"mag_db", "MAG", num(db(*d.mag)), "dB"});
  else f.push_back({"msg_db", "MSG (K <= 1, NO MAG)", num(db(d.msg)), "dB"});
  if (d.mag) f.push_back({"msg_db", "MSG", num(db(d.msg)), "dB"});
  f.push_back({"u", "UNILATERAL FIGURE OF MERIT U", num(d.u), ""});
  // The bounds are 1/(1+U)^2 and 1/(1-U)^2. U = 0.1 gives 0.826 and 1.235, or -0.83 dB to +0.92
  // dB. At U = 1 the upper one would divide by zero, so neither is shown from there on.
  if (d.u < 1) {
    f.push_back({"u_error_low_db", "GT/GTU FROM", num(db(1 / ((1 + d.u) * (1 + d.u)))), "dB"});
    f.push_back({"u_error_high_db", "GT/GTU TO", num(db(1 / ((1 - d.u) * (1 - d.u)))), "dB"});
  }
  f.push_back({"gtu_max_db", "MAX UNILATERAL TRANSDUCER GAIN", maybe(d.gtu_max), "dB"});
  // device_figures sets gamma_s and gamma_l together, so this one test covers both dereferences.
  if (d.gamma_s) {
    // Z = 50 (1 + gamma) / (1 - gamma): a reflection of 0.5 stands for 150 ohm, one of 0 for 50
    // ohm.
    const cplx zs = 50.0 * (1.0 + *d.gamma_s) / (1.0 - *d.gamma_s), zl = 50.0 * (1.0 + *d.gamma_l) / (1.0 - *d.gamma_l);
    f.push_back({"gamma_s_mag", "GAMMA S MAG", num(std::abs(*d.gamma_s)), ""});
    f.push_back({"gamma_s_ang", "GAMMA S ANG", num(std::arg(*d.gamma_s) * 180 / std::numbers::pi), "deg"});
    f.push_back({"gamma_l_mag", "GAMMA L MAG", num(std::abs(*d.gamma_l)), ""});
    f.push_back({"gamma_l_ang", "GAMMA L ANG", num(std::arg(*d.gamma_l) * 180 / std::numbers::pi), "deg"});
    f.push_back({"z_source", "SOURCE IMPEDANCE FOR THE MATCH", text(impedance_text(zs)), "ohm"});
    f.push_back({"z_load", "LOAD IMPEDANCE FOR THE MATCH", text(impedance_text(zl)), "ohm"});
    // The same two impedances again as complex values, for readers of the data rather than of the
    // text.
    f.push_back({"z_source_ohm", "", impedance(zs.real(), zs.imag(), impedance_text(zs)), "ohm"});
    f.push_back({"z_load_ohm", "", impedance(zl.real(), zl.imag(), impedance_text(zl)), "ohm"});
  } else {
    f.push_back({"conjugate_match", "SIMULTANEOUS CONJUGATE MATCH",
                 text(d.k > 1 ? "none with passive terminations (|DELTA| >= 1)" : "none (K <= 1)"), ""});
  }
  // Both circles are computed for stable devices too; the side field then tells which terminations
  // lie on the stable side.
  for (const auto& [key, label, c] : {std::tuple{"input_stability", "INPUT STABILITY CIRCLE", input_stability_circle(s)},
                                      std::tuple{"output_stability", "OUTPUT STABILITY CIRCLE", output_stability_circle(s)}}) {
    add_circle(f, key, label, c.circle);
    f.push_back({std::string(key) + "_stable", std::string(label) + " STABLE SIDE", text(c.stable_inside ? "inside" : "outside"), ""});
  }
  for (double level : levels) {
    const std::string l = g(level, 6);
    std::string k = l;
    // Keeps points and minus signs out of the key: 12.5 dB gives ga_12p5db and -3 dB gives
    // ga_m3db. The label keeps the number as it is. Levels that agree to six digits get the same
    // key.
    for (char& ch : k) if (ch == '.' || ch == '-') ch = ch == '.' ? 'p' : 'm';
    add_circle(f, "ga_" + k + "db", "AVAILABLE GAIN " + l + " DB CIRCLE", available_gain_circle(s, std::pow(10, level / 10)));
    add_circle(f, "gp_" + k + "db", "OPERATING GAIN " + l + " DB CIRCLE", operating_gain_circle(s, std::pow(10, level / 10)));
  }
  return f;
}

// Picks the unit by size: an inductor of 4.7e-9 H goes in nH, one of exactly 1e-6 H or more in uH;
// capacitors switch from pF to nF at 1e-9 F. Resistors stay in ohm.
std::pair<double, const char*> part_value(const Element& e) {
  if (e.kind == Kind::L) return e.value < 1e-6 ? std::pair{in_unit(e.value, 1e9), "nH"} : std::pair{in_unit(e.value, 1e6), "uH"};
  if (e.kind == Kind::C) return e.value < 1e-9 ? std::pair{in_unit(e.value, 1e12), "pF"} : std::pair{in_unit(e.value, 1e9), "nF"};
  return {e.value, "ohm"};
}

}  // namespace

// Only the file is required. The impedances, the levels and the plot target are taken as text here
// and checked in run_device.
void device_options(CLI::App& app, DeviceOptions& o) {
  app.add_option("file", o.file, "device file (.DAT) or 2-port Touchstone file")->required();
  app.add_option("--fo", o.fo, "the frequency, MHz: interpolated between the file's neighbours when it is not one");
  app.add_option("--source", o.source, "source impedance the input network starts from, ohm (default 50)");
  app.add_option("--load", o.load, "load impedance the output network ends in, ohm (default 50)");
  app.add_option("--gain-circles", o.gain_circles, "available- and operating-gain circle levels, dB: 10,12,14");
  app.add_option("--plot", o.plot,
                 "smith:FILE.png, smith:FILE.svg or smith:- for the stability and gain circles on a Smith chart");
}

MatchPlan device_match_networks(const Mat2& s, double fo_MHz, cplx source, cplx load) {
  const DeviceFigures d = device_figures(s);
  MatchPlan plan;
  // Empty lists are the answer when no simultaneous match exists; run_device then leaves out the
  // whole matching section.
  if (!d.gamma_s) return plan;
  const cplx zs = 50.0 * (1.0 + *d.gamma_s) / (1.0 - *d.gamma_s), zl = 50.0 * (1.0 + *d.gamma_l) / (1.0 - *d.gamma_l);
  // The input network, loaded by the device's input (conj Zs), shows Zs to it;
  // the output network, driven by the device's output (conj ZL), shows ZL.
  MatchRequest in{fo_MHz, source, std::conj(zs), true, false, false, std::nullopt};
  MatchRequest out{fo_MHz, std::conj(zl), load, true, false, false, std::nullopt};
  plan.input = design_match(in).networks;
  plan.output = design_match(out).networks;
  return plan;
}

double cascaded_transducer_gain(const Network& input, const Mat2& s, const Network& output, double fo_MHz, cplx source,
                                cplx load) {
  const Abcd a = chain_matrix(input, fo_MHz), c = chain_matrix(output, fo_MHz);
  // S matrices do not cascade by multiplication, but ABCD matrices do, so the device is converted
  // from its 50 ohm S first. The product must keep the signal's order, input network, device,
  // output network, because matrix multiplication does not commute.
  const Mat2 dev = s_to(Param::ABCD, s, 50, 50);
  const Mat2 m = multiply(multiply({a.A, a.B, a.C, a.D}, dev), {c.A, c.B, c.C, c.D});
  // Referring S to the actual source and load is what makes |S21|^2 the transducer gain between
  // them.
  return std::norm(s_parameters(Abcd{m[0], m[1], m[2], m[3]}, source, load).S21);
}

Report run_device(const DeviceOptions& o) {
  cplx source{50}, load{50};
  try {
    if (!o.source.empty()) source = parse_impedance(o.source);
    if (!o.load.empty()) load = parse_impedance(o.load);
  } catch (const std::invalid_argument& e) {
    // Only when --source was not given is it certain that --load failed to parse; otherwise the
    // message names both.
    throw UsageError(std::string(o.source.empty() ? "--load: " : "--source or --load: ") + e.what());
  }
  // Written as a negated comparison so that NaN is rejected as well as zero and negative values.
  if (!(source.real() > 0) || !(load.real() > 0)) throw UsageError("--source and --load need a resistance above 0 ohm");
  if (o.fo && !(*o.fo > 0)) throw UsageError("--fo must be above 0 MHz");
  const std::vector<double> levels = gain_levels(o.gain_circles);
  // Size 6 is the bare prefix "smith:" with no target after it. This is checked before the file is
  // read.
  if (!o.plot.empty() && (!o.plot.starts_with("smith:") || o.plot.size() == 6))
    throw UsageError("--plot wants smith:FILE.png, smith:FILE.svg or smith:-");
  std::string name;
  const TwoPortData d = device_data(o.file, name);
  if (!o.plot.empty() && !o.fo && d.f_Hz.size() > 1)
    throw UsageError("--plot draws one frequency: give --fo MHz for a file with several");

  Report r;
  r.add("device", "DEVICE", text(name));
  r.add("reference", "REFERENCE", number("50"), "ohm");
  // This branch returns early, so it gives no noise figure and no matching networks.
  if (!o.fo && d.f_Hz.size() > 1) {
    // Every frequency: one row each.
    List l{"frequencies", "FIGURES AT EACH FREQUENCY", {}, {}, true};
    l.whole = true;
    // All rows are computed before the columns are known, because a potentially unstable frequency
    // has conjugate_match where a stable one has the gamma and impedance keys. Columns follow the
    // order in which keys first appear.
    std::vector<std::vector<Field>> rows;
    for (std::size_t i = 0; i < d.f_Hz.size(); ++i) rows.push_back(figures(d.data[i], d.f_Hz[i], levels));
    // MAG, MSG and the match figures come where K allows them: every key any row has.
    for (const auto& f : rows)
      for (const Field& x : f)
        if (std::find(l.columns.begin(), l.columns.end(), x.key) == l.columns.end()) l.columns.push_back(x.key);
    for (const auto& f : rows) {
      // Starts blank, so a key that this frequency lacks leaves an empty cell and the values stay
      // under their own columns.
      std::vector<Cell> ordered(l.columns.size(), text(""));
      for (std::size_t c = 0; c < l.columns.size(); ++c)
        for (const Field& x : f)
          if (x.key == l.columns[c]) ordered[c] = x.value;
      l.rows.push_back(std::move(ordered));
    }
    r.add("note", "NOTE", text("no --fo: the figures at each of the file's frequencies"));
    r.add(std::move(l));
    return r;
  }
  double f_Hz = d.f_Hz[0];
  Mat2 s = d.data[0];
  if (o.fo) {
    f_Hz = *o.fo * 1e6;
    try {
      s = interpolate(d.f_Hz, d.data, f_Hz);
    } catch (const std::out_of_range&) {
      throw DesignError(0, "--fo " + g(*o.fo) + " MHz is outside the file's " + g(d.f_Hz.front() / 1e6) + " to " +
                               g(d.f_Hz.back() / 1e6) + " MHz");
    }
    // Uses the same relative tolerance as interpolate, so a frequency it takes as tabulated is
    // also reported that way.
    const bool exact = std::any_of(d.f_Hz.begin(), d.f_Hz.end(), [&](double f) { return std::fabs(f - f_Hz) <= 1e-12 * f_Hz; });
    r.add("interpolation", "S AT FO",
          text(exact ? "as the file gives it" : "interpolated linearly in magnitude and in angle between the neighbouring frequencies"));
  }
  for (const Field& x : figures(s, f_Hz, levels)) {
    if (x.value.kind == Cell::Kind::Complex) {
      r.add_data(x.key, x.value, x.unit);
    } else {
      r.add(x.key, x.label, x.value, x.unit);
    }
  }
  if (!o.plot.empty()) {
    const std::string path = o.plot.substr(6);
    plot_device_smith(path, DeviceChart{name, f_Hz / 1e6, s, levels});
    if (path != "-") r.add("smith", "SMITH CHART WRITTEN", text(path));
  }
  // The file's noise figure where it has one at this frequency.
  for (const NoisePoint& n : d.noise)
    if (std::fabs(n.f_Hz - f_Hz) <= 1e-9 * f_Hz) r.add("nf_min_db", "NOISE FIGURE (FROM THE FILE)", num(n.nf_min_dB), "dB");

  const MatchPlan plan = device_match_networks(s, f_Hz / 1e6, source, load);
  // Both sides must have a network: the matched-amplifier figures below read element 0 of each
  // list.
  if (!plan.input.empty() && !plan.output.empty()) {
    r.add("source", "SOURCE", text(impedance_text(source)), "ohm");
    r.add("load", "LOAD", text(impedance_text(load)), "ohm");
    r.add_data("source_ohm", impedance(source.real(), source.imag(), impedance_text(source)), "ohm");
    r.add_data("load_ohm", impedance(load.real(), load.imag(), impedance_text(load)), "ohm");
    List nets{"networks", "MATCHING NETWORKS: L SECTIONS, THE INPUT'S PARTS FROM THE SOURCE, THE OUTPUT'S FROM THE DEVICE", {"side", "network", "label", "place", "value", "unit", "kind"}, {}, false};
    nets.csv_columns = 6;
    for (const auto& [side, list] : {std::pair{"input", &plan.input}, std::pair{"output", &plan.output}})
      for (const MatchNetwork& n : *list)
        for (const Element& e : n.net.elements) {
          const auto [v, unit] = part_value(e);
          nets.rows.push_back({text(side), text(n.tag), text(e.label), text(e.place == Place::Series ? "series" : "shunt"),
                               figure(v, g(v, 5)), text(unit), text(kind_name(e.kind))});
        }
    r.add(std::move(nets));
    // The first input and output networks with the device between them.
    const double gt = cascaded_transducer_gain(plan.input[0].net, s, plan.output[0].net, f_Hz / 1e6, source, load);
    r.add("matched_input", "MATCHED AMPLIFIER, INPUT NETWORK", text(plan.input[0].tag));
    r.add("matched_output", "MATCHED AMPLIFIER, OUTPUT NETWORK", text(plan.output[0].tag));
    r.add("matched_gain_db", "MATCHED AMPLIFIER TRANSDUCER GAIN", num(db(gt)), "dB");
  }
  return r;
}

}  // namespace rfdesk
