#include <iostream>
#include <sstream>

#include "commands.h"
#include "plot.h"
#include "rf/arguments.h"

namespace rfdesk {

namespace {

void add_format(CLI::App& app, std::string& format) {
  app.add_option("--format", format, "output: table (default), json or csv")
      ->check(CLI::IsMember({"table", "json", "csv"}));
}

Format format_of(const std::string& f) { return f == "json" ? Format::Json : f == "csv" ? Format::Csv : Format::Table; }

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
      "Exit status: 0 done, 1 the design was refused (error number and text), 2 bad usage.");

  std::string format = "table";
  WidebandOptions wo;
  AttenOptions ao;
  TriodeOptions to;
  Y2sOptions yo;
  TouchstoneOptions so;
  BatchOptions bo;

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
  CLI::App* batch = app.add_subcommand("batch", "one subcommand per CSV row, one result row each");
  batch_options(*batch, bo);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e, out, err);
    return code == 0 ? 0 : 2;
  }
  if (app.get_subcommands().empty()) {
    err << "rfdesk: a subcommand is required: wideband, atten, triode, y2s, touchstone or batch\n"
           "Run with --help for more information.\n";
    return 2;
  }

  const char* name = "rfdesk";
  try {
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
    } else if (*batch) {
      name = "rfdesk batch";
      return run_batch(bo, out);
    }
    if (!r.parts.empty()) write_report(out, r, format_of(format));
    for (const std::string& picture : terminal_pictures()) out << picture << std::flush;
    terminal_pictures().clear();
    return 0;
  } catch (const UsageError& e) {
    err << name << ": " << e.what() << "\n";
    return 2;
  } catch (const DesignError& e) {
    err << name << ": " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    err << name << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace rfdesk
