// SPDX-License-Identifier: MIT
// The subcommands: each has an options record, a function that registers
// those options with CLI11, and a function that turns them into a report.
// The batch runner calls the same functions row by row.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "network.h"
#include "output.h"

namespace rfdesk {

// A design the program itself refuses: exit status 1. `number` is the
// console's run-time error number, 0 for a refusal of the design itself.
class DesignError : public std::runtime_error {
 public:
  DesignError(int number, const std::string& message) : std::runtime_error(message), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

// Bad usage that CLI11 cannot see (an option's text): exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raises UsageError for an option whose value reads as nan or inf.
void refuse_non_finite(const CLI::App& app);

// "error 11: Division by Zero", the text as the program's error panel gives it.
std::string run_error_text(int number);

// A numbered error met reading `path`: a FileError (exit status 3) when the
// file cannot be read at all (missing, no access, no regular file), else a
// DesignError (a file cut short or not of its format). The text as
// run_error_text gives it, with the path.
[[noreturn]] void raise_read_error(int number, const std::string& path);

// The checks and exports every designed network takes.
struct NetworkOptions {
  std::string sweep;     // F1:F2:N
  std::string sweep_csv;  // FILE.csv: the sweep's rows (the default sweep without --sweep)
  std::string spice;     // FILE.cir
  std::string s2p;       // FILE.s2p
  std::string e_series;  // E12, E24, E96
  std::vector<std::string> plot;  // FILE.png, FILE.svg or "-"; smith:FILE for a Smith chart
  // Real parts: each L or C gets a series resistance of X/Q at FO (0: ideal).
  double q_inductor = 0, q_capacitor = 0;
  std::vector<std::string> part_q;  // LABEL=Q, for one part
  // Monte Carlo over the parts' tolerances (montecarlo.h); off when empty.
  std::string tolerance;
  int trials = 0;  // 0: the default count
  std::uint64_t seed = 1;
  double limit_vswr = std::numeric_limits<double>::quiet_NaN();  // NaN: no limit
  double limit_loss = std::numeric_limits<double>::quiet_NaN();
};
void add_network_options(CLI::App& app, NetworkOptions& o);
// The network with each L and C given the loss its Q asks for at fo_MHz.
// Throws UsageError for a malformed --part-q.
Network with_losses(const Network& net, const NetworkOptions& o, double fo_MHz);

// A part's kind as the reports name it.
inline const char* kind_name(Kind k) { return k == Kind::L ? "inductor" : k == Kind::C ? "capacitor" : "resistor"; }

// A designed network with what its command knows about it.
struct DesignedNetwork {
  std::string tag;       // put into export file names when there are several
  Network net;
  SweepSpec default_sweep;
  double harmonics_of_MHz = 0;  // FO: attenuation at 2 FO and 3 FO is reported
  double design_power_W = 0;    // > 0: each component's RF voltage and current
};

// Adds the sweep, E-series and stress figures to the report and writes the
// files asked for. With --e-series the rounded network is the one swept,
// exported and plotted.
void network_checks(Report& r, const std::vector<DesignedNetwork>& nets, const NetworkOptions& o);
// True when every network option is at its default: network_checks would
// then add nothing and throw nothing, whatever the networks.
bool asks_nothing(const NetworkOptions& o);

// Where a command writes files for one of several networks: "out.cir" with
// tag "t" gives "out-t.cir".
std::string tagged_path(const std::string& path, const std::string& tag, bool several);

// --- the subcommands ----------------------------------------------------------

struct WidebandOptions {
  double f1 = 0, f2 = 0, rh = 0, rl = 0, order = 0;
  std::string load;         // series-l:NH, series-c:PF, shunt-l:NH, shunt-c:PF
  std::string terminating;  // for a resistive load: series (default) or parallel
  std::string form;         // for a resistive load: cp-first (default) or lp-first
  NetworkOptions net;
};
void wideband_options(CLI::App& app, WidebandOptions& o);
Report run_wideband(const WidebandOptions& o);
// The CSV row of run_wideband's report (flatten's), made without the report;
// false, with nothing done, when the options ask for what only the report
// has (a sweep, an export, a check). A design refused as not converging is
// put in `refused` rather than raised; other refusals are raised.
bool flat_wideband(const WidebandOptions& o, FlatRow& into, std::optional<DesignError>& refused);

struct AttenOptions {
  double db = 0, pin = 0, pout = 0, power = 0, zi = 0, zo = 0;
  NetworkOptions net;
};
void atten_options(CLI::App& app, AttenOptions& o);
Report run_atten(const AttenOptions& o);

struct Y2sOptions {
  std::vector<double> y;  // |Y11| ang11 |Y21| ang21 |Y12| ang12 |Y22| ang22
};
void y2s_options(CLI::App& app, Y2sOptions& o);
Report run_y2s(const Y2sOptions& o);

struct TouchstoneOptions {
  std::string file;    // the device file
  std::string output;  // -o FILE.s2p; standard output when empty
};
void touchstone_options(CLI::App& app, TouchstoneOptions& o);
// Writes the Touchstone text to `out` when no output file is given.
Report run_touchstone(const TouchstoneOptions& o, std::ostream& out);

struct TriodeOptions {
  std::string tube, mode, cls, input = "t";
  // As typed: the program's numeric field takes them key by key.
  std::string vdc, vmin, po, ib, rl, angle, bias, tubes, fo;
  std::string qli, qlo, rs, rx, rload, rfc_in, rfc_out;
  std::string dynamic_po, dynamic_fo;
  NetworkOptions net;
};
void triode_options(CLI::App& app, TriodeOptions& o);
Report run_triode(const TriodeOptions& o);

struct MatchOptions {
  double fo = 0;
  std::string source, load;
  double q = std::numeric_limits<double>::quiet_NaN();  // NaN: the topology's lowest Q
  std::string topology = "l";  // l, pi, t or all
  double power = 0;            // W to the load; > 0 gives each part's stress
  std::string band;            // F1:F2 MHz: a Chebyshev ladder across it as well
  int order = 0;               // the ladder's order; 0: the lowest that fits
  NetworkOptions net;
};
void match_options(CLI::App& app, MatchOptions& o);
Report run_match(const MatchOptions& o);

struct TwoPortData;
// A Touchstone file; a malformed one is a DesignError naming the file and line.
TwoPortData read_network_file(const std::string& path);

struct ConvertOptions {
  std::string file, to, z0, output;
  std::string format = "touchstone";
  int version = 1;
};
void convert_options(CLI::App& app, ConvertOptions& o);
Report run_convert(const ConvertOptions& o, std::ostream& out);

struct CascadeOptions {
  std::vector<std::string> files;
  std::string output;
  std::string format = "touchstone";
  int version = 1;
};
void cascade_options(CLI::App& app, CascadeOptions& o);
Report run_cascade(const CascadeOptions& o, std::ostream& out);

struct DeviceOptions {
  std::string file, source, load, gain_circles;
  std::string plot;  // smith:FILE.png, smith:FILE.svg or smith:-
  std::optional<double> fo;  // MHz
};
void device_options(CLI::App& app, DeviceOptions& o);
Report run_device(const DeviceOptions& o);

struct BatchOptions {
  std::string file;
  std::string command;  // for rows without a "command" column
  std::string format = "csv";  // csv or json (JSON Lines)
  int jobs = 1;                // threads; 0: every core
};
void batch_options(CLI::App& app, BatchOptions& o);
// Returns the exit status: 0 when every row ran, 1 when some row failed.
int run_batch(const BatchOptions& o, std::ostream& out);

// --- the whole program ----------------------------------------------------------

// Parses argv and runs; output to `out`, messages to `err`; the exit status.
int rfdesk_main(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace rfdesk
