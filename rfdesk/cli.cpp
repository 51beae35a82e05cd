// SPDX-License-Identifier: MIT
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "commands.h"
#include "plot.h"
#include "rf/files/arguments.h"

namespace rfdesk {

namespace {

void add_format(CLI::App& app, std::string& format) {
  app.add_option("--format", format,
                 "output: table (default, the screens' digits), json (every figure a number at full precision, "
                 "its unit and shown digits beside it) or csv (one header line and one row, full precision; a "
                 "sweep's rows go to --sweep-csv FILE)")
      ->check(CLI::IsMember({"table", "json", "csv"}));
}

Format format_of(const std::string& f) { return f == "json" ? Format::Json : f == "csv" ? Format::Csv : Format::Table; }

// What the usage or version went to: --help on a full disk fails too.
int after_usage(int code, std::ostream& out, std::ostream& err) {
  try {
    finish_output(out);
  } catch (const FileError& e) {
    err << "rfdesk: " << e.what() << "\n";
    return 3;
  }
  return code == 0 ? 0 : 2;
}

}  // namespace

void refuse_non_finite(const CLI::App& app) {
  // CLI11 reads "nan" and "inf" as numbers; no design takes them, so they
  // are bad usage like any other value that does not parse.
  for (const CLI::Option* opt : app.get_options()) {
    for (const std::string& value : opt->results()) {
      if (value.empty()) continue;
      char* end = nullptr;
      const double v = std::strtod(value.c_str(), &end);
      if (*end == '\0' && !std::isfinite(v))
        throw UsageError((opt->get_name().empty() ? std::string("a value") : opt->get_name()) + ": " +
                         safe_text(value) + " is not a number");
    }
  }
  for (const CLI::App* sub : app.get_subcommands()) refuse_non_finite(*sub);
}

namespace {

}  // namespace

int rfdesk_main(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{"", "rfdesk"};
  app.set_version_flag("--version", std::string("rfdesk (RF Desk) ") + rf::suite_version());
  // At most one; none is reported after parsing, so that an unknown word is
  // named rather than met with "a subcommand is required".
  app.require_subcommand(0, 1);
  app.footer(
      "The suite's designs from the command line, checked by simulation and exported.\n"
      "'rfdesk SUBCOMMAND --help' lists a subcommand's options.\n"
      "Exit status: 0 done, 1 the design was refused (error number and text), 2 bad usage, 3 a file or\n"
      "standard output could not be written.");

  std::string format = "table";
  WidebandOptions wo;
  AttenOptions ao;
  TriodeOptions to;
  Y2sOptions yo;
  TouchstoneOptions so;
  BatchOptions bo;
  MatchOptions mo;
  ConvertOptions co;
  CascadeOptions cao;
  DeviceOptions dvo;

  CLI::App* wideband = app.add_subcommand("wideband", "broadband matching ladder between RH and RL");
  wideband_options(*wideband, wo);
  add_format(*wideband, format);
  CLI::App* atten = app.add_subcommand("atten", "resistive T and PI attenuators with each resistor's dissipation");
  atten_options(*atten, ao);
  add_format(*atten, format);
  CLI::App* triode = app.add_subcommand("triode", "grounded-grid triode amplifier: results page and network page");
  triode_options(*triode, to);
  add_format(*triode, format);
  CLI::App* y2s = app.add_subcommand("y2s", "Y-parameters to the S items a device file stores");
  y2s_options(*y2s, yo);
  add_format(*y2s, format);
  CLI::App* touchstone = app.add_subcommand("touchstone", "a device file's S-parameters as a Touchstone .s2p");
  touchstone_options(*touchstone, so);
  CLI::App* match = app.add_subcommand("match", "L, PI and T matching networks between two complex impedances");
  match_options(*match, mo);
  add_format(*match, format);
  CLI::App* convert = app.add_subcommand("convert", "a Touchstone file's network as S, Y, Z, ABCD, H or G");
  convert_options(*convert, co);
  CLI::App* cascade = app.add_subcommand("cascade", "two-ports from Touchstone files connected in cascade");
  cascade_options(*cascade, cao);
  CLI::App* device = app.add_subcommand("device", "a transistor's stability, gains, conjugate match and circles");
  device_options(*device, dvo);
  add_format(*device, format);
  CLI::App* batch = app.add_subcommand("batch", "one subcommand per CSV row, one result row each");
  batch_options(*batch, bo);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // The message repeats words of the command line: each of its lines made safe.
    std::ostringstream said;
    const int code = app.exit(e, out, said);
    std::istringstream lines(said.str());
    for (std::string line; std::getline(lines, line);) err << safe_text(line) << '\n';
    return after_usage(code, out, err);
  }
  if (app.get_subcommands().empty()) {
    err << "rfdesk: a subcommand is required: wideband, atten, triode, y2s, touchstone or batch\n"
           "Run with --help for more information.\n";
    return 2;
  }

  const char* name = "rfdesk";
  // A refusal is an object on standard output too when JSON was asked for.
  auto json_asked = [&] {
    return (format == "json" && (*wideband || *atten || *triode || *y2s || *match || *device)) ||
           (*convert && co.format == "json") || (*cascade && cao.format == "json");
  };
  try {
    refuse_non_finite(app);
    Report r;
    if (*wideband) {
      name = "rfdesk wideband";
      r = run_wideband(wo);
    } else if (*atten) {
      name = "rfdesk atten";
      r = run_atten(ao);
    } else if (*triode) {
      name = "rfdesk triode";
      r = run_triode(to);
    } else if (*y2s) {
      name = "rfdesk y2s";
      r = run_y2s(yo);
    } else if (*touchstone) {
      name = "rfdesk touchstone";
      r = run_touchstone(so, out);
    } else if (*match) {
      name = "rfdesk match";
      r = run_match(mo);
    } else if (*convert) {
      name = "rfdesk convert";
      r = run_convert(co, out);
    } else if (*cascade) {
      name = "rfdesk cascade";
      r = run_cascade(cao, out);
    } else if (*device) {
      name = "rfdesk device";
      r = run_device(dvo);
    } else if (*batch) {
      name = "rfdesk batch";
      const int status = run_batch(bo, out);
      finish_output(out);
      return status;
    }
    if (!r.parts.empty()) write_report(out, r, format_of(format));
    for (const std::string& picture : terminal_pictures()) out << picture << std::flush;
    terminal_pictures().clear();
    finish_output(out);
    return 0;
  } catch (const UsageError& e) {
    err << name << ": " << safe_text(e.what()) << "\n";
    return 2;
  } catch (const DesignError& e) {
    err << name << ": " << safe_text(e.what()) << "\n";
    if (json_asked()) write_json_error(out, e.number(), e.what());
    return 1;
  } catch (const FileError& e) {
    terminal_pictures().clear();
    err << name << ": " << e.what() << "\n";
    return 3;
  } catch (const std::exception& e) {
    err << name << ": " << safe_text(e.what()) << "\n";
    if (json_asked()) write_json_error(out, 0, e.what());
    return 1;
  }
}

}  // namespace rfdesk
