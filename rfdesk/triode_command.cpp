// triode: the design's answers are taken by the program's own rules for typed
// keys, computed by its functions, and its figures are the texts its results
// page and network page show, laid out at their places as the pages print them.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>

#include "commands.h"
#include "triode/design.h"
#include "triode/dynamic_analysis.h"
#include "triode/networks.h"
#include "triode/operating_point.h"
#include "triode/ratings.h"
#include "triode/tube_data.h"
#include "triode/numeric_field.h"
#include "triode/page_texts.h"
#include "triode/typed_answers.h"
#include "rf/model/format.h"

namespace rfdesk {

namespace {

// The ladder's words, apart from the triode program's own Place (its screens)
// and the operating point's Kind.
using Connection = rfdesk::Place;
using Component = rfdesk::Kind;

// The pages' texts laid out on a text page of the console's size, as printing
// them at their places does: a text runs on at the end of a row into the next
// one, and later texts cover earlier ones.
class LaidOut {
 public:
  static constexpr int kRows = 25, kCols = 80;
  LaidOut() { rows_.fill(std::string(kCols, ' ')); }
  explicit LaidOut(const std::vector<triode::PageText>& texts) : LaidOut() { add(texts); }
  void add(const std::vector<triode::PageText>& texts) {
    for (const triode::PageText& t : texts) print_at(t.row, t.col, t.text);
  }
  void print_at(int row, int col, const std::string& s) {
    locate(row, col);
    print(s);
    line_end();
  }
  void locate(int row, int col) {
    row_ = std::clamp(row, 1, kRows);
    col_ = std::clamp(col, 1, kCols);
  }
  void print(const std::string& s) {
    for (char ch : s) {
      cell() = ch;
      if (col_ < kCols) {
        ++col_;
      } else {
        line_end();
      }
    }
  }
  // The cursor back one place, and the character there blanked.
  void back_space() {
    if (col_ > 1) {
      --col_;
    } else if (row_ > 1) {
      --row_;
      col_ = kCols;
    }
    cell() = ' ';
  }
  void print_at_cursor_line(const std::string& s) {
    print(s);
    line_end();
  }
  void line_end() {
    col_ = 1;
    if (row_ < kRows) {
      ++row_;
    } else {
      std::rotate(rows_.begin(), rows_.begin() + 1, rows_.end());
      rows_.back() = std::string(kCols, ' ');
    }
  }
  std::string text(int row, int from, int to) const {
    std::string out;
    from = std::max(from, 1);
    to = std::min(to, kCols);
    for (int c = from; c <= to; ++c) {
      const char ch = rows_.at(static_cast<std::size_t>(row - 1))[static_cast<std::size_t>(c - 1)];
      const auto u = static_cast<unsigned char>(ch);
      if (u == 0xEA) {
        out += "ohm";
      } else if (u >= 32 && u < 127) {
        out += ch;
      } else {
        out += ' ';
      }
    }
    const auto a = out.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return out.substr(a, out.find_last_not_of(' ') - a + 1);
  }

 private:
  char& cell() { return rows_.at(static_cast<std::size_t>(row_ - 1))[static_cast<std::size_t>(col_ - 1)]; }
  std::array<std::string, kRows> rows_;
  int row_ = 1, col_ = 1;
};

void keys_of(std::vector<int>& keys, const std::string& text) {
  for (char ch : text) keys.push_back(static_cast<unsigned char>(ch));
}

void entered(std::vector<int>& keys, const std::string& text) {
  keys_of(keys, text);
  keys.push_back(rf::key::enter);
}

std::string key_of(const std::string& label) {
  std::string k;
  for (char ch : label) {
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      k += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    } else if (!k.empty() && k.back() != '_') {
      k += '_';
    }
  }
  while (!k.empty() && k.back() == '_') k.pop_back();
  return k;
}

// "  600.0   V" -> 600.0 and V; an overflowed picture stays text.
void add_shown(Report& r, const std::string& key, const std::string& label, const std::string& shown) {
  const auto blank = shown.find(' ');
  const std::string digits = shown.substr(0, blank);
  const std::string unit = blank == std::string::npos ? "" : shown.substr(shown.find_first_not_of(' ', blank));
  const bool numeric = !digits.empty() && digits.find('%') == std::string::npos;
  r.add(key, label, numeric ? number(digits) : text(digits), unit);
}

// A typed entry as the numeric field takes it: refused when it is not a
// number or is 0, as the field refuses it.
std::string entry(const std::string& value, const char* option) {
  const auto v = rf::parse_typed_number(value);
  if (!v) throw UsageError(std::string(option) + " is not a number: " + value);
  if (*v == 0) throw UsageError(std::string(option) + " must not be 0");
  std::string up;
  for (char ch : value)
    if (ch != ' ') up += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return up;
}

// A network-page item: any number, 0 selecting the item's default.
std::string item_entry(const std::string& value, const char* option) {
  if (!rf::parse_typed_number(value)) throw UsageError(std::string(option) + " is not a number: " + value);
  return value;
}

// An RFC value: negative uH (an inductor) or positive pF (a capacitor).
void add_rfc(std::vector<Element>& e, const std::string& label, double value, double X) {
  if (X < 0) e.push_back({label, Connection::Shunt, Component::L, std::fabs(value) * 1e-6});
  if (X > 0) e.push_back({label, Connection::Shunt, Component::C, value * 1e-12});
}

// A reactive element by its reactance at w (rad/s): positive an inductor.
Element by_reactance(const std::string& label, Connection p, double X, double w) {
  if (X >= 0) return {label, p, Component::L, X / w};
  return {label, p, Component::C, 1 / (w * -X)};
}

std::vector<DesignedNetwork> networks(const triode::Design& d) {
  const double FO = d.FO.dvalue(), w = d.OMEGA.dvalue() * 1e6;
  DesignedNetwork in;
  in.tag = "input";
  in.net.band_low_MHz = in.net.band_high_MHz = FO;
  in.net.source_ohm = d.RS.dvalue();
  in.net.load_ohm = d.RPAR.dvalue();  // the cathode as modelled: RPAR with CKGT across
  auto& ie = in.net.elements;
  if (d.topology == triode::InputTopology::T) {
    in.net.name = "triode T input network";
    ie.push_back({"L2", Connection::Series, Component::L, std::fabs(d.L2T.dvalue()) * 1e-6});
    ie.push_back({"C1", Connection::Shunt, Component::C, std::fabs(d.C1T.dvalue()) * 1e-12});
    ie.push_back({"L1", Connection::Series, Component::L, std::fabs(d.L1T.dvalue()) * 1e-6});
  } else {
    in.net.name = "triode PI input network";
    ie.push_back({"C2", Connection::Shunt, Component::C, std::fabs(d.C2PI.dvalue()) * 1e-12});
    ie.push_back(by_reactance("L1", Connection::Series, d.L1PI.dvalue() * d.OMEGA.dvalue(), w));
    if (rf::Num(d.XPB) > 0) {
      ie.push_back({"C1", Connection::Shunt, Component::C, std::fabs(d.C1PI.dvalue()) * 1e-12});
    } else {
      ie.push_back({"C1", Connection::Shunt, Component::L, std::fabs(d.C1PI.dvalue()) * 1e-6});
    }
  }
  ie.push_back({"CKG", Connection::Shunt, Component::C, d.CKGT.dvalue() * 1e-12});
  add_rfc(ie, "RFC", d.RFCV.dvalue(), d.XRFC.dvalue());
  in.default_sweep = {FO / 2, FO * 2, 151};

  DesignedNetwork out;
  out.tag = "output";
  out.net.name = "triode PI-L output network";
  out.net.band_low_MHz = out.net.band_high_MHz = FO;
  out.net.source_ohm = d.RL.dvalue();  // the plate load for matching
  out.net.load_ohm = d.RLOAD.dvalue();
  auto& oe = out.net.elements;
  oe.push_back({"CPG", Connection::Shunt, Component::C, d.CPGT.dvalue() * 1e-12});
  add_rfc(oe, "RFC", d.RFCO.dvalue(), d.XRFCO.dvalue());
  if (rf::Num(d.XC1) > 0) oe.push_back({"C1", Connection::Shunt, Component::C, std::fabs(d.C1O.dvalue()) * 1e-12});
  if (rf::Num(d.XC1) < 0) oe.push_back({"C1", Connection::Shunt, Component::L, std::fabs(d.C1O.dvalue()) * 1e-6});
  oe.push_back({"L1", Connection::Series, Component::L, std::fabs(d.L1O.dvalue()) * 1e-6});
  oe.push_back({"C2A", Connection::Shunt, Component::C, std::fabs(d.C2A.dvalue()) * 1e-12});
  oe.push_back({"C2B", Connection::Shunt, Component::C, std::fabs(d.C2B.dvalue()) * 1e-12});
  oe.push_back({"L2", Connection::Series, Component::L, std::fabs(d.L2O.dvalue()) * 1e-6});
  out.default_sweep = {FO / 2, FO * 4, 351};
  out.harmonics_of_MHz = FO;
  out.design_power_W = d.PL.dvalue();
  return {in, out};
}

// The figures beyond a rating, by their rows' keys, top to bottom and left
// column first, as the page shows them in the warning colour.
std::string rating_warnings(const triode::Design& d, const triode::TubeData& tube) {
  const triode::RatingChecks beyond = triode::rating_checks(d, tube);
  std::string warnings;
  for (const auto& [key, warn] : {std::pair{"max_plate_voltage", beyond.plate_voltage_above_supply},
                                  {"min_plate_voltage", beyond.min_plate_voltage_too_low},
                                  {"plate_diss", beyond.plate_dissipation},
                                  {"grid_diss", beyond.grid_dissipation},
                                  {"efficiency", beyond.efficiency}}) {
    if (warn) warnings += (warnings.empty() ? "" : " ") + std::string(key);
  }
  return warnings;
}

void read_results_page(Report& r, const LaidOut& p, const std::string& warnings) {
  r.add("heading", "heading", text(p.text(5, 21, 60)));
  r.add("rated_for", "rating", text(p.text(6, 26, 70)));
  for (const auto [label_col, rating_col, value_col, end] : {std::array{6, 17, 27, 41}, std::array{43, 0, 64, 78}}) {
    for (int row = 8; row <= 19; ++row) {
      std::string label = p.text(row, label_col, value_col - 2);
      if (rating_col && (row == 18 || row == 19)) {
        label = p.text(row, label_col, rating_col - 1);
        const std::string rating = p.text(row, rating_col, rating_col + 8);
        add_shown(r, key_of(label) + "_max", label + " max", rating.substr(0, rating.find(" =")));
      }
      if (!label.empty() && label.back() == '=') label = p.text(row, label_col, value_col - 3);
      const std::string key = key_of(label);
      add_shown(r, key, label, p.text(row, value_col, end));
    }
  }
  r.add("warnings", "beyond a rating", text(warnings));
}

void read_network_page(Report& r, const LaidOut& p) {
  r.add("input_network", "input network", text(p.text(1, 13, 23)));
  struct Field {
    int row, label_col, value_col;
    const char* prefix;
  };
  const Field fields[] = {{5, 9, 14, "in"},   {7, 9, 14, "in"},   {9, 9, 14, "in"},   {11, 9, 14, "in"},
                          {13, 9, 16, "in"},  {15, 9, 16, "in"},  {17, 9, 16, "in"},  {19, 9, 16, "in"},
                          {3, 53, 60, "out"}, {5, 53, 60, "out"}, {7, 53, 60, "out"}, {9, 53, 60, "out"},
                          {11, 53, 60, "out"}, {13, 53, 60, "out"}, {15, 53, 60, "out"}, {17, 53, 60, "out"},
                          {19, 53, 60, "out"}};
  for (const Field& f : fields) {
    std::string label = p.text(f.row, f.label_col, f.value_col - 1);
    if (label.empty()) continue;
    // " 1 QL  " -> "QL": the item's number is the key it is edited with.
    if (label.size() > 2 && std::isdigit(static_cast<unsigned char>(label[0])) && label[1] == ' ') label = label.substr(2);
    const std::string shown = p.text(f.row, f.value_col, f.value_col + 13);
    const std::string key = std::string(f.prefix) + "_" + key_of(label);
    if (f.row == 11 && f.label_col == 9) {
      r.add(key, std::string(f.prefix) + " " + label, text(shown));  // "R -J X ohm"
      continue;
    }
    add_shown(r, key, std::string(f.prefix) + " " + label, shown);
  }
}

// An item's line entry echoed on the network page as the console echoes it.
struct ItemEcho final : triode::LineEcho {
  LaidOut& page;
  explicit ItemEcho(LaidOut& p) : page(p) {}
  void typed(char ch) override { page.print(std::string(1, ch)); }
  void wiped() override { page.back_space(); }
  void line_ended() override { page.line_end(); }
  void asked_again() override { page.print_at_cursor_line("Redo from start"); }
};

// Items 1 to 4 sit in the left panel, 5 to 8 in the right one; the field is
// blanked and the number typed three columns in.
rf::Single take_item(triode::TypedKeys& keys, LaidOut& shown, int n) {
  const int row = 13 + ((n - 1) % 4) * 2;
  const int col = n <= 4 ? 16 : 60;
  shown.print_at(row, col, std::string(13, ' '));
  shown.locate(row, col + 3);
  ItemEcho echo(shown);
  return triode::line_answer(keys, &echo);
}

std::string trimmed(const std::string& t) {
  const auto a = t.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

// The network page's key loop on the typed keys, from the page drawn afresh:
// the items recompute the networks, TAB turns the input network shown, D
// leaves for the dynamic re-analysis (true). `shown` is what the page shows
// where the keys end; the frame's own texts lie outside every figure read.
bool network_page(triode::TypedKeys& keys, triode::Design& d, const triode::TubeData& tube, LaidOut& shown) {
  d.topology = triode::InputTopology::T;
  triode::networks_after_edit(d, d.edited_item, true);
  shown = LaidOut();
  try {
    for (;;) {
      shown.add(triode::network_page_values(d));
      const int k = keys.next();
      switch (k) {
        case rf::key::tab:
          d.topology = d.topology == triode::InputTopology::T ? triode::InputTopology::Pi : triode::InputTopology::T;
          break;
        case 'D':
        case 'd':
          return true;
        case 'M': case 'm': case 'F': case 'f': case 'Q': case 'q': case rf::key::up: case rf::key::down:
          return false;
        case '2':
          d.edited_item = 2;
          d.FO = take_item(keys, shown, 2);
          d.OMEGA = rf::Num(triode::kPI) * d.FO * 2;
          triode::derived_quantities(d, tube);
          shown = LaidOut();  // the page left for the results, with its frame drawn again
          return false;
        case '1': case '3': case '4': case '5': case '6': case '7': case '8': {
          d.edited_item = k - '0';
          const rf::Single v = take_item(keys, shown, k - '0');
          shown = LaidOut();
          (k == '1'   ? d.QLI
           : k == '3' ? d.RFCV
           : k == '4' ? d.RS
           : k == '5' ? d.QLO
           : k == '6' ? d.RX
           : k == '7' ? d.RFCO
                      : d.RLOAD) = v;
          triode::networks_after_edit(d, k - '0', k <= '4');
          break;
        }
        default:
          break;
      }
    }
  } catch (const triode::KeysEnded&) {
    return false;
  }
}

// The dynamic re-analysis on the typed new PO and FO, ending as its screens
// end: a refusal carries the text of the screen the program stops on.
void dynamic_analysis(triode::TypedKeys& keys, triode::Design& d, const triode::TubeData& tube) {
  d.reanalysed = true;
  try {
    d.PO = triode::field_answer(keys);
  } catch (const triode::KeysEnded&) {
    throw DesignError(0, "PO POWER OUTPUT (Watts)");
  }
  try {
    d.FO = triode::line_answer(keys);
  } catch (const triode::KeysEnded&) {
    throw DesignError(0, "Enter New FO (MHZ)");
  }
  d.OMEGA = rf::Num(d.FO) != 0 ? rf::Single(d.FO * triode::kPI * 2) : d.OMEGA0;
  for (bool done = false; !done;) {
    const triode::OperatingPointResult r = triode::reanalysed_operating_point(d, tube);
    switch (r.kind) {
      case triode::OperatingPointResult::Kind::Done:
        done = true;
        break;
      case triode::OperatingPointResult::Kind::Warning: {
        rf::Single v;
        try {
          v = triode::field_answer(keys);
        } catch (const triode::KeysEnded&) {
          throw DesignError(0, trimmed(r.warning.text));
        }
        switch (r.warning.asked) {
          case triode::AskedValue::PO: d.PO = v; break;
          case triode::AskedValue::IBdc: d.IBdc = v; break;
          case triode::AskedValue::RL: d.RL = v; break;
        }
        break;
      }
      case triode::OperatingPointResult::Kind::OutOfRange:
        throw DesignError(0, "Device parameters out of Range Check Data File.");
      case triode::OperatingPointResult::Kind::BiasBoundReached:
        throw DesignError(0, "No conduction angle gives this bias");
    }
  }
  switch (triode::fixed_component_analysis(d)) {
    case triode::DynamicEnd::Done:
      return;
    case triode::DynamicEnd::OutputBoundReached:
      throw DesignError(0, "No output Q matches the plate load");
    case triode::DynamicEnd::InputBoundReached:
      throw DesignError(0, "No input Q matches the cathode load");
  }
}

}  // namespace

void triode_options(CLI::App& app, TriodeOptions& o) {
  app.add_option("--tube", o.tube, "tube data file (.TUB)")->required();
  app.add_option("--mode", o.mode,
                 "z: PO, VDC, Vmin given; y: RL, Vmin, VDC; ww: IBdc, RL, Vmin, VDC; w: RL, IBdc, VDC")
      ->required()
      ->check(CLI::IsMember({"z", "y", "ww", "w", "Z", "Y", "WW", "W"}));
  app.add_option("--vdc", o.vdc, "DC plate voltage, V");
  app.add_option("--vmin", o.vmin, "minimum plate voltage, V (modes z, y, ww)");
  app.add_option("--po", o.po, "power output, W (mode z)");
  app.add_option("--ib", o.ib, "DC plate current, A (modes ww, w)");
  app.add_option("--rl", o.rl, "plate load, ohm (modes y, ww, w)");
  app.add_option("--class", o.cls, "class of operation: c, b, ab1, ab2 or user")
      ->required()
      ->check(CLI::IsMember({"c", "b", "ab1", "ab2", "user", "C", "B", "AB1", "AB2", "USER"}));
  app.add_option("--angle", o.angle, "class user: the conduction angle, degrees");
  app.add_option("--bias", o.bias, "class user: the cathode bias, V");
  app.add_option("--tubes", o.tubes, "number of tubes in parallel")->required();
  app.add_option("--fo", o.fo, "frequency, MHz")->required();
  app.add_option("--qli", o.qli, "network page item 1: input loaded Q (0: 5)");
  app.add_option("--rfc-in", o.rfc_in, "item 3: cathode RFC, negative uH or positive pF (0: as designed)");
  app.add_option("--rs", o.rs, "item 4: source resistance, ohm (0: 50)");
  app.add_option("--qlo", o.qlo, "item 5: output loaded Q (0: 12)");
  app.add_option("--rx", o.rx, "item 6: intermediate resistance, ohm (0: sqrt(RL RLOAD))");
  app.add_option("--rfc-out", o.rfc_out, "item 7: plate RFC, negative uH or positive pF");
  app.add_option("--rload", o.rload, "item 8: load resistance, ohm (0: 50)");
  app.add_option("--input", o.input, "input network shown: t (default) or pi")->check(CLI::IsMember({"t", "pi"}));
  app.add_option("--dynamic-po", o.dynamic_po, "dynamic re-analysis at this power, W");
  app.add_option("--dynamic-fo", o.dynamic_fo, "and this frequency, MHz (default: the design's)");
  add_network_options(app, o.net);
}

Report run_triode(const TriodeOptions& o) {
  std::string mode;
  for (char ch : o.mode) mode += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  std::string cls;
  for (char ch : o.cls) cls += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const bool asks_vmin = mode != "W", asks_po = mode == "Z", asks_ib = mode == "WW" || mode == "W",
             asks_rl = mode != "Z";
  auto need = [&](const std::string& v, bool asked, const char* option) {
    if (asked && v.empty()) throw UsageError(std::string(option) + " is needed in mode " + o.mode);
    if (!asked && !v.empty()) throw UsageError(std::string(option) + " is not asked in mode " + o.mode);
  };
  need(o.vdc, true, "--vdc");
  need(o.vmin, asks_vmin, "--vmin");
  need(o.po, asks_po, "--po");
  need(o.ib, asks_ib, "--ib");
  need(o.rl, asks_rl, "--rl");
  if (cls == "USER" && o.angle.empty() == o.bias.empty()) throw UsageError("class user takes --angle or --bias");
  if (cls != "USER" && !(o.angle.empty() && o.bias.empty())) throw UsageError("--angle and --bias are for class user");
  if (o.dynamic_po.empty() && !o.dynamic_fo.empty()) throw UsageError("--dynamic-fo goes with --dynamic-po");

  triode::TubeData tube;
  try {
    tube = triode::read_tube_file(o.tube);
  } catch (const rf::RunError& e) {
    throw DesignError(e.number(), run_error_text(e.number()) + " (" + o.tube + ")");
  }

  triode::Design d;
  d.mode = *triode::mode_named(mode);
  try {
    // The dialogue, answered in its order.
    std::vector<int> answers;
    entered(answers, entry(o.vdc, "--vdc"));
    if (asks_vmin) entered(answers, entry(o.vmin, "--vmin"));
    if (asks_po) entered(answers, entry(o.po, "--po"));
    if (asks_ib) entered(answers, entry(o.ib, "--ib"));
    keys_of(answers, cls == "AB1" ? "1" : cls == "AB2" ? "2" : cls == "USER" ? "U" : cls);
    if (cls == "USER") {
      keys_of(answers, o.angle.empty() ? "B" : "A");
      entered(answers, o.angle.empty() ? entry(o.bias, "--bias") : entry(o.angle, "--angle"));
    }
    entered(answers, entry(o.tubes, "--tubes"));
    if (asks_rl) entered(answers, entry(o.rl, "--rl"));
    entered(answers, entry(o.fo, "--fo"));
    try {
      triode::TypedKeys keys(std::move(answers));
      triode::answer_dialogue(keys, d, tube);
    } catch (const triode::KeysEnded&) {
      throw UsageError("the design dialogue did not take these entries");
    }

    const triode::OperatingPointResult op = triode::operating_point(d, tube);
    switch (op.kind) {
      case triode::OperatingPointResult::Kind::Done:
        break;
      case triode::OperatingPointResult::Kind::Warning:
        throw DesignError(0, trimmed(op.warning.text));
      case triode::OperatingPointResult::Kind::OutOfRange:
        throw DesignError(0, "Device parameters out of Range - Check Data File.");
      case triode::OperatingPointResult::Kind::BiasBoundReached:
        throw DesignError(0, "No conduction angle gives this bias");
    }
    LaidOut results(triode::results_page_texts(d, tube));

    // The network page, with the items typed in their numbers' order.
    std::vector<int> page;
    const std::pair<const std::string*, std::pair<char, const char*>> items[] = {
        {&o.qli, {'1', "--qli"}}, {&o.rfc_in, {'3', "--rfc-in"}}, {&o.rs, {'4', "--rs"}},
        {&o.qlo, {'5', "--qlo"}}, {&o.rx, {'6', "--rx"}},         {&o.rfc_out, {'7', "--rfc-out"}},
        {&o.rload, {'8', "--rload"}}};
    for (const auto& [value, key] : items) {
      if (value->empty()) continue;
      page.push_back(key.first);
      entered(page, item_entry(*value, key.second));
    }
    const bool dynamic = !o.dynamic_po.empty();
    if (dynamic) {
      page.push_back('D');
    } else if (o.input == "pi") {
      page.push_back(rf::key::tab);
    }
    triode::TypedKeys page_keys(std::move(page));
    LaidOut network;
    if (!network_page(page_keys, d, tube, network) && dynamic)
      throw UsageError("the network page did not start the dynamic re-analysis");
    if (dynamic) {
      std::vector<int> again;
      entered(again, entry(o.dynamic_po, "--dynamic-po"));
      entered(again, o.dynamic_fo.empty() ? "" : item_entry(o.dynamic_fo, "--dynamic-fo"));  // 0: the design's FO
      triode::TypedKeys again_keys(std::move(again));
      dynamic_analysis(again_keys, d, tube);
      results = LaidOut(triode::results_page_texts(d, tube));
      d.topology = triode::InputTopology::T;
      network = LaidOut(triode::network_page_values(d));
      if (o.input == "pi") {
        d.topology = triode::InputTopology::Pi;
        network.add(triode::network_page_values(d));
      }
    }

    Report r;
    read_results_page(r, results, rating_warnings(d, tube));
    read_network_page(r, network);
    network_checks(r, networks(d), o.net);
    return r;
  } catch (const rf::RunError& e) {
    throw DesignError(e.number(), run_error_text(e.number()));
  } catch (const triode::GoToMenu&) {
    throw UsageError("the program went back to its menu");
  }
}

}  // namespace rfdesk
