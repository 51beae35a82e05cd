// SPDX-License-Identifier: MIT
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "commands.h"
#include "ladder.h"
#include "rf/model/format.h"
#include "wideband/whole_design.h"
#include "wideband/wideband_program.h"

namespace rfdesk {

using namespace std::string_view_literals;

namespace {

// A screen label without its blanks and its "=": "  LP =" -> "LP".
std::string_view without_equals(std::string_view s) {
  auto strip = [](std::string_view t) {
    const auto a = t.find_first_not_of(' ');
    if (a == std::string_view::npos) return std::string_view();
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
  };
  s = strip(s);
  if (!s.empty() && s.back() == '=') s.remove_suffix(1);
  return strip(s);
}

// The number after the colon as std::stod reads it.
bool load_value(const std::string& text, std::size_t from, double& v) {
  const std::string_view digits = std::string_view(text).substr(from);
  // A few digits and a point: from_chars rounds as strtod does, without a
  // copy, and nothing so short under- or overflows.
  if (!digits.empty() && digits.size() <= 20 && digits.find_first_not_of("0123456789.") == std::string_view::npos) {
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec == std::errc() && end == digits.data() + digits.size()) return true;
  }
  std::size_t used = 0;
  try {
    v = std::stod(text.substr(from), &used);
  } catch (const std::exception&) {
    used = 0;
  }
  return used != 0 && used == text.size() - from;
}

void parse_load(const std::string& text, wideband::Entries& e) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) throw UsageError("--load wants KIND:VALUE, e.g. series-l:120");
  const std::string_view kind = std::string_view(text).substr(0, colon);
  if (kind == "series-l") {
    e.load_type = 'S', e.letter = 'L';
  } else if (kind == "series-c") {
    e.load_type = 'S', e.letter = 'C';
  } else if (kind == "shunt-l") {
    e.load_type = 'P', e.letter = 'L';
  } else if (kind == "shunt-c") {
    e.load_type = 'P', e.letter = 'C';
  } else {
    throw UsageError("--load kind must be series-l, series-c, shunt-l or shunt-c");
  }
  double v = 0;
  if (!load_value(text, colon + 1, v) || !std::isfinite(v)) throw UsageError("--load wants a number after the colon");
  if (v == 0) throw UsageError("--load value must not be 0");
  e.X = v;
}

}  // namespace

// The ladder as the component table lists it: from RH, shunt and series
// elements in nH and pF, to RL.
Network wideband_ladder(const wideband::WholeDesign& w, double f1, double f2) {
  Network net;
  net.name = "wideband ladder";
  net.band_low_MHz = std::min(f1, f2);
  net.band_high_MHz = std::max(f1, f2);
  for (const wideband::ComponentRow& row : w.table) {
    const std::string label(without_equals(row.label));
    const double v = row.value.value();
    if (label == "RH") {
      net.source_ohm = v;
    } else if (label == "RL") {
      net.load_ohm = v;
    } else {
      const std::size_t section = net.elements.size() / 4 + 1;  // four rows a section
      const bool inductor = label[0] == 'L';
      net.elements.push_back({label + std::to_string(section), label[1] == 'P' ? Place::Shunt : Place::Series,
                              inductor ? Kind::L : Kind::C, v * (inductor ? 1e-9 : 1e-12)});
    }
  }
  return net;
}

void wideband_options(CLI::App& app, WidebandOptions& o) {
  app.add_option("--f1", o.f1, "band edge F1, MHz")->required();
  app.add_option("--f2", o.f2, "band edge F2, MHz")->required();
  app.add_option("--rh,--high-port", o.rh, "the high-impedance port's resistance RH, ohm")->required();
  app.add_option("--rl,--low-port", o.rl, "the low-impedance port's resistance RL, ohm")->required();
  app.add_option("--order", o.order, "network order: 4, 8, 12 or 16 (other values round as typed)")->required();
  app.add_option("--load", o.load, "reactive load: series-l:NH, series-c:PF, shunt-l:NH or shunt-c:PF");
  app.add_option("--terminating", o.terminating, "resistive load's terminating type: series (default) or parallel")
      ->check(CLI::IsMember({"series", "parallel"}));
  app.add_option("--form", o.form,
                 "resistive load's table form: cp-first (default, as on a first pass) or lp-first (after an L pass)")
      ->check(CLI::IsMember({"cp-first", "lp-first"}));
  add_network_options(app, o.net);
  app.footer("Without --sweep, --spice, --s2p and --plot span F1/2 to 2 F2 in 301 points.");
}

namespace {

// The design the options ask for; a refusal raises DesignError or
// UsageError. Where `refused` is given, a design that does not converge is
// told there instead of raised: a batch meets many, and a throw costs more
// than the design.
wideband::WholeDesign design_for(const WidebandOptions& o, wideband::Entries& e,
                                 std::optional<DesignError>* refused = nullptr) {
  for (auto [v, name] : {std::pair{o.f1, "--f1"}, {o.f2, "--f2"}, {o.rh, "--rh"}, {o.rl, "--rl"}, {o.order, "--order"}})
    if (v == 0) throw UsageError(std::string(name) + " must not be 0");
  if (!o.load.empty()) {
    if (!o.terminating.empty() || !o.form.empty())
      throw UsageError("--terminating and --form are for a resistive load; --load sets both");
    parse_load(o.load, e);
  } else {
    e.load_type = o.terminating == "parallel" ? 'P' : 'S';
    e.letter = o.form == "lp-first" ? 'L' : 0;
    e.X = 0;
  }
  e.F1 = o.f1;
  e.F2 = o.f2;
  e.RH = o.rh;
  e.RL = o.rl;
  e.typed_order = o.order;

  // Made in place rather than assigned: the design holds several arrays.
  wideband::WholeDesign w = [&] {
    try {
      return wideband::design_whole(e);
    } catch (const rf::RunError& err) {
      throw DesignError(err.number(), run_error_text(err.number()));
    }
  }();
  if (!w.converged) {
    DesignError why(0, std::string(kPrecisionMessage) + "; " + kPrecisionAdvice);
    if (!refused) throw why;
    refused->emplace(std::move(why));
  }
  return w;
}

constexpr std::string_view kFigureKeys[] = {"fo",          "q0",          "source_q", "load_q",  "transformation",
                                       "max_loss_db", "min_loss_db", "max_vswr", "min_vswr"};
constexpr std::string_view kComponents = "components";
const std::vector<std::string> kComponentColumns = {"label", "value", "unit", "kind", "place"};
// A part's kind and place are JSON's only: its label tells them.
constexpr std::size_t kComponentCsvColumns = 3;

// A component row's label without blanks and "=", and what its label says.
struct Part {
  std::string_view label;
  const char* kind;
  const char* place;
};
Part part_of(const wideband::ComponentRow& row) {
  const std::string_view label = without_equals(row.label);
  const bool port = label == "RH" || label == "RL";
  const char* kind = port ? "termination" : label[0] == 'L' ? "inductor" : "capacitor";
  const char* place = port ? (label == "RH" ? "source" : "load") : label.size() > 1 && label[1] == 'P' ? "shunt" : "series";
  return {label, kind, place};
}

// The figure before the program rounds or cuts it.
double whole_of(const wideband::FigureLine& line) {
  return line.whole_is_single ? static_cast<double>(static_cast<float>(line.whole)) : line.whole;
}
Cell::Kind kind_of(const wideband::FigureLine& line) {
  return line.whole_is_single ? Cell::Kind::Single : Cell::Kind::Double;
}

std::string order_warning(double typed, int order) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", typed);
  return std::string("--order ") + text + " was rounded to " + std::to_string(order) + ", as the program rounds it";
}

// The design's figures in the order a report holds them, told to a sink:
// the report (ToReport) or a batch's CSV row (ToFlatRow), which needs
// neither the screen's digits nor the report itself.
template <class Sink>
void tell(const wideband::WholeDesign& w, const WidebandOptions& o, Sink& to) {
  to.text("load"sv, "LOAD", w.figures.reactive ? "reactive"sv : "resistive"sv);
  int k = 0;
  for (const wideband::FigureLine& line : wideband::figure_lines(w.figures)) to.figure(kFigureKeys[k++], line);
  to.order(w.order);
  if (w.order != o.order) to.warn("order", order_warning(o.order, w.order));
  to.components(w.table);
}

struct ToReport {
  Report& r;
  void text(std::string_view key, const char* label, std::string_view value) {
    r.add(std::string(key), label, rfdesk::text(std::string(value)));
  }
  void figure(std::string_view key, const wideband::FigureLine& line) {
    const std::string shown = rf::plain_field(line.value);
    r.add(std::string(key), std::string(without_equals(line.label)),
          kind_of(line) == Cell::Kind::Single ? single_figure(static_cast<float>(line.whole), shown)
                                               : rfdesk::figure(line.whole, shown),
          unit_name(line.unit));
  }
  void order(int order) { r.add_data("order", rfdesk::figure(order, std::to_string(order))); }
  void warn(const char* about, std::string text) { r.warn(about, std::move(text)); }
  void components(const std::vector<wideband::ComponentRow>& table) {
    List components{std::string(kComponents), "COMPONENT VALUES", kComponentColumns, {}, false};
    components.csv_columns = kComponentCsvColumns;
    components.rows.reserve(table.size());
    for (const wideband::ComponentRow& row : table) {
      const Part part = part_of(row);
      // Filled in place, not copied from an initializer list.
      std::vector<Cell>& cells = components.rows.emplace_back();
      cells.reserve(5);
      cells.push_back(rfdesk::text(std::string(part.label)));
      cells.push_back(single_figure(row.whole, rf::plain_field(row.value)));
      cells.push_back(rfdesk::text(unit_name(row.unit)));
      cells.push_back(rfdesk::text(part.kind));
      cells.push_back(rfdesk::text(part.place));
    }
    r.add(std::move(components));
  }
};

// A component row's label and unit as words, where they are the table's
// own (two letters and " ="; the screens' units); null otherwise.
const FlatWriter::Word* label_word(std::string_view label) {
  static constexpr std::array<FlatWriter::Word, 6> kWords = {
      FlatWriter::Word("RH"), FlatWriter::Word("RL"), FlatWriter::Word("LP"),
      FlatWriter::Word("LS"), FlatWriter::Word("CP"), FlatWriter::Word("CS")};
  if (label.size() != 4 || label[2] != ' ' || label[3] != '=') return nullptr;
  for (const FlatWriter::Word& w : kWords)
    if (label[0] == w.text[0] && label[1] == w.text[1]) return &w;
  return nullptr;
}
const FlatWriter::Word* unit_word(std::string_view unit) {
  static const std::array<std::pair<std::string_view, FlatWriter::Word>, 3> kUnits = {{
      {"  NH"sv, FlatWriter::Word(unit_spelling("  NH"))},
      {"  PF"sv, FlatWriter::Word(unit_spelling("  PF"))},
      {" OHM"sv, FlatWriter::Word(unit_spelling(" OHM"))},
  }};
  for (const auto& [screen, word] : kUnits)
    if (unit == screen) return &word;
  return nullptr;
}

struct ToFlatRow {
  FlatWriter w;
  void text(std::string_view key, const char*, std::string_view value) { w.text(key, value); }
  void figure(std::string_view key, const wideband::FigureLine& line) { w.figure(key, whole_of(line), kind_of(line)); }
  void order(int order) { w.figure("order"sv, order, Cell::Kind::Double); }
  void warn(const char*, const std::string& text) { w.warning(text); }
  void components(const std::vector<wideband::ComponentRow>& table) {
    std::size_t k = 0;
    for (const wideband::ComponentRow& row : table) {
      ++k;
      if (const FlatWriter::Word* label = label_word(row.label)) {
        w.list_word(kComponents, k, kComponentColumns[0], *label);
      } else {
        w.list_text(kComponents, k, kComponentColumns[0], part_of(row).label);
      }
      w.list_figure(kComponents, k, kComponentColumns[1], row.whole, Cell::Kind::Single);
      if (const FlatWriter::Word* unit = unit_word(row.unit)) {
        w.list_word(kComponents, k, kComponentColumns[2], *unit);
      } else {
        w.list_text(kComponents, k, kComponentColumns[2], unit_spelling(row.unit));
      }
    }
  }
};
static_assert(kComponentCsvColumns == 3, "ToFlatRow writes the label, value and unit columns");

}  // namespace

Report run_wideband(const WidebandOptions& o) {
  wideband::Entries e;
  const wideband::WholeDesign w = design_for(o, e);
  Report r;
  r.parts.reserve(16);
  ToReport to{r};
  tell(w, o, to);

  // Without a network option the checks add nothing and refuse nothing: a
  // batch row need not build the ladder for them.
  if (asks_nothing(o.net)) return r;
  DesignedNetwork d;
  d.tag = "ladder";
  d.net = wideband_ladder(w, o.f1, o.f2);
  // A reactive load's own part ends the ladder: in series at RL, in shunt at RH.
  if (w.figures.reactive && !d.net.elements.empty())
    (e.load_type == 'S' ? d.net.elements.back() : d.net.elements.front()).given = true;
  d.default_sweep = {d.net.band_low_MHz / 2, d.net.band_high_MHz * 2, 301};
  network_checks(r, {d}, o.net);
  return r;
}

bool flat_wideband(const WidebandOptions& o, FlatRow& into, std::optional<DesignError>& refused) {
  if (!asks_nothing(o.net)) return false;
  wideband::Entries e;
  const wideband::WholeDesign w = design_for(o, e, &refused);
  if (refused) return true;
  ToFlatRow to{FlatWriter(into, FlatWriter::Names::Lasting)};
  tell(w, o, to);
  to.w.finish();
  return true;
}

}  // namespace rfdesk
