// SPDX-License-Identifier: MIT
// triode: the design's answers are taken by the program's own rules for typed
// keys and computed by its functions; the figures are formatted from the
// design as the results page and the network page show them.
#include <cctype>
#include <optional>

#include "commands.h"
#include "triode_figures.h"
#include "triode/design.h"
#include "triode/dynamic_analysis.h"
#include "triode/networks.h"
#include "triode/operating_point.h"
#include "triode/tube_data.h"
#include "triode/numeric_field.h"
#include "triode/typed_answers.h"
#include "rf/model/format.h"

namespace rfdesk {

namespace {

void keys_of(std::vector<int>& keys, const std::string& text) {
  for (char ch : text) keys.push_back(static_cast<unsigned char>(ch));
}

void entered(std::vector<int>& keys, const std::string& text) {
  keys_of(keys, text);
  keys.push_back(rf::key::enter);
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

// Items 1 to 4 sit in the left panel, 5 to 8 in the right one.
rf::Single take_item(triode::TypedKeys& keys) { return triode::line_answer(keys); }

std::string trimmed(const std::string& t) {
  const auto a = t.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

// The network page's key loop on the typed keys, from the page drawn afresh:
// the items recompute the networks, TAB turns the input network shown, D
// leaves for the dynamic re-analysis (true).
bool network_page(triode::TypedKeys& keys, triode::Design& d, const triode::TubeData& tube) {
  d.topology = triode::InputTopology::T;
  triode::networks_after_edit(d, d.edited_item, true);
  try {
    for (;;) {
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
          d.FO = take_item(keys);
          d.OMEGA = rf::Num(triode::kPI) * d.FO * 2;
          triode::derived_quantities(d, tube);
          return false;
        case '1': case '3': case '4': case '5': case '6': case '7': case '8': {
          d.edited_item = k - '0';
          const rf::Single v = take_item(keys);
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
  const triode::Reanalysis again =
      triode::reanalysed_networks(triode::operating_point_of(d), triode::input_networks_of(d), triode::output_networks_of(d));
  triode::store(d, again.input);
  triode::store(d, again.output);
  d.QIT = again.QIT;
  d.QIP = again.QIP;
  switch (again.end) {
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
  app.add_option("--rl,--plate-load", o.rl, "plate load resistance RL, ohm (modes y, ww, w)");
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
  app.add_option("--rload,--load-resistance", o.rload, "item 8: the output network's load resistance, ohm (0: 50)");
  app.add_option("--input", o.input, "input network shown: t (default) or pi")->check(CLI::IsMember({"t", "pi"}));
  app.add_option("--dynamic-po", o.dynamic_po, "dynamic re-analysis at this power, W");
  app.add_option("--dynamic-fo", o.dynamic_fo, "and this frequency, MHz (default: the design's)");
  add_network_options(app, o.net);
  app.footer("Without --sweep, --spice, --s2p and --plot span FO/2 to 2 FO in 151 points for the input network\n"
             "and FO/2 to 4 FO in 351 points for the output network.");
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
    raise_read_error(e.number(), o.tube);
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
    if (!network_page(page_keys, d, tube) && dynamic)
      throw UsageError("the network page did not start the dynamic re-analysis");
    if (dynamic) {
      std::vector<int> again;
      entered(again, entry(o.dynamic_po, "--dynamic-po"));
      entered(again, o.dynamic_fo.empty() ? "" : item_entry(o.dynamic_fo, "--dynamic-fo"));  // 0: the design's FO
      triode::TypedKeys again_keys(std::move(again));
      dynamic_analysis(again_keys, d, tube);
      d.topology = o.input == "pi" ? triode::InputTopology::Pi : triode::InputTopology::T;
    }

    Report r;
    add_triode_figures(r, d, tube);
    const std::vector<DesignedNetwork> nets = triode_networks(d);
    r.add(triode_components(nets));
    network_checks(r, nets, o.net);
    return r;
  } catch (const rf::RunError& e) {
    throw DesignError(e.number(), run_error_text(e.number()));
  } catch (const triode::GoToMenu&) {
    throw UsageError("the program went back to its menu");
  }
}

}  // namespace rfdesk
