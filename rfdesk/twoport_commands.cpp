// SPDX-License-Identifier: MIT
// convert and cascade: Touchstone files in, another form or the chain out.
#include <cmath>
#include <cstdio>
#include <sstream>

#include "commands.h"
#include "exporters.h"
#include "touchstone_reader.h"
#include "twoport.h"

namespace rfdesk {

namespace {

// Runs the convert and cascade commands: options are bound to a struct, the files are read, the
// two-port code does the work, and the result leaves as Touchstone text or as a JSON or CSV
// report. Errors are translated on the way, with bad option values becoming UsageError and
// unreadable files or impossible conversions becoming DesignError. The output text is built whole
// before anything is written, so a failed conversion leaves no partial output.
std::string g17(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", v == 0 ? 0.0 : v);
  return buf;
}

std::array<double, 2> parse_references(const std::string& text) {
  std::array<double, 2> r{};
  // Without a comma, find returns npos and substr takes the whole text, so "50" sets both ports.
  const auto comma = text.find(',');
  try {
    std::size_t used = 0;
    const std::string a = text.substr(0, comma);
    r[0] = std::stod(a, &used);
    // stod stops at the first character it cannot use, so the count must equal the length: "50x"
    // fails, and so does "50,75,90", whose second part is "75,90". The catch below replaces this
    // exception with the usage message.
    if (used != a.size()) throw std::invalid_argument("");
    if (comma == std::string::npos) {
      r[1] = r[0];
    } else {
      const std::string b = text.substr(comma + 1);
      r[1] = std::stod(b, &used);
      if (used != b.size()) throw std::invalid_argument("");
    }
  } catch (const std::exception&) {
    throw UsageError("--z0 wants OHM or OHM1,OHM2");
  }
  // Written as !(r > 0) so that NaN, which stod accepts, is refused too.
  if (!(r[0] > 0) || !(r[1] > 0) || !std::isfinite(r[0]) || !std::isfinite(r[1]))
    throw UsageError("--z0 must be above 0 ohm");
  return r;
}

// The data as a bulky list: one row per frequency, real and imaginary parts.
Report data_report(const TwoPortData& d) {
  Report r;
  r.add("parameters", "PARAMETERS", text(param_name(d.param)));
  // References are listed for S alone, since the other forms are held in ohm and siemens and do
  // not depend on them.
  if (d.param == Param::S) {
    r.add("z0_port1", "REFERENCE, PORT 1", number(g17(d.reference[0])), "ohm");
    if (d.ports == 2) r.add("z0_port2", "REFERENCE, PORT 2", number(g17(d.reference[1])), "ohm");
  }
  const std::string p = d.param == Param::ABCD ? "" : std::string(1, static_cast<char>(std::tolower(param_name(d.param)[0])));
  const char* abcd[] = {"a", "b", "c", "d"};
  const char* index[] = {"11", "12", "21", "22"};
  List l{"data", "DATA", {"f_mhz"}, {}, true};
  l.whole = true;
  // The bound must match that of the row loop below, or values land under the wrong headings.
  // Columns keep the matrix order 11, 12, 21, 22, unlike Touchstone rows, where 21 precedes 12.
  for (int k = 0; k < (d.ports == 1 ? 1 : 4); ++k) {
    const std::string n = d.param == Param::ABCD ? std::string(abcd[k]) : p + index[k];
    l.columns.push_back(n + "_re");
    l.columns.push_back(n + "_im");
  }
  for (std::size_t i = 0; i < d.f_Hz.size(); ++i) {
    std::vector<Cell> row{number(g17(d.f_Hz[i] / 1e6))};
    for (int k = 0; k < (d.ports == 1 ? 1 : 4); ++k) {
      row.push_back(number(g17(d.data[i][k].real())));
      row.push_back(number(g17(d.data[i][k].imag())));
    }
    l.rows.push_back(std::move(row));
  }
  r.add(std::move(l));
  return r;
}

// Touchstone to the file or `out`; JSON and CSV through the report.
Report emit(const TwoPortData& d, const std::string& format, int version, const std::string& output,
            const std::vector<std::string>& comments, std::ostream& out) {
  std::string body;
  // ABCD passes the option checks but has no Touchstone form, so that pair is refused here as a
  // usage error.
  if (format == "touchstone") {
    try {
      body = touchstone_text(d, version, comments);
    } catch (const std::invalid_argument& e) {
      throw UsageError(e.what());
    }
  } else {
    std::ostringstream s;
    write_report(s, data_report(d), format == "json" ? Format::Json : format == "csv" ? Format::Csv : Format::Table);
    body = s.str();
  }
  // Stays empty, because the data has already gone to the file or the stream.
  Report r;
  if (output.empty()) {
    out << body;
  } else {
    write_file(output, body);
  }
  return r;
}

}  // namespace

TwoPortData read_network_file(const std::string& path) {
  try {
    return read_touchstone_file(path);
  } catch (const TouchstoneError& e) {
    throw DesignError(0, path + " " + e.what());
  }
}

// The options write straight into o, so o must outlive the parsing. The accepted names are all
// lower or all upper case, which is narrower than param_from_text allows.
void convert_options(CLI::App& app, ConvertOptions& o) {
  app.add_option("file", o.file, "Touchstone file (.s1p, .s2p; version 1 or 2)")->required();
  app.add_option("--to", o.to, "s, y, z, abcd, h or g")
      ->required()
      ->check(CLI::IsMember({"s", "y", "z", "abcd", "h", "g", "S", "Y", "Z", "ABCD", "H", "G"}));
  app.add_option("--z0", o.z0, "reference impedance of the S-parameters written, ohm: OHM or OHM1,OHM2 "
                               "(default: the file's)");
  app.add_option("--format", o.format, "touchstone (default), json or csv")
      ->check(CLI::IsMember({"touchstone", "json", "csv"}));
  app.add_option("--touchstone", o.version, "Touchstone version written: 1 (default) or 2")
      ->check(CLI::IsMember({1, 2}));
  app.add_option("-o,--output", o.output, "write here instead of standard output");
}

Report run_convert(const ConvertOptions& o, std::ostream& out) {
  const TwoPortData d = read_network_file(o.file);
  // For forms other than S the references leave the values in ohm and siemens alone, but they
  // still set R in Touchstone output, and so the scaling of version 1: 75 ohm with --z0 75 is
  // written as 1.
  const std::array<double, 2> ref = o.z0.empty() ? d.reference : parse_references(o.z0);
  TwoPortData c;
  try {
    c = convert(d, param_from_text(o.to), ref);
  } catch (const std::invalid_argument& e) {
    throw DesignError(0, e.what());
  } catch (const std::domain_error& e) {
    throw DesignError(0, e.what());
  }
  return emit(c, o.format, o.version, o.output, {std::string(param_name(c.param)) + "-parameters of " + o.file},
              out);
}

void cascade_options(CLI::App& app, CascadeOptions& o) {
  app.add_option("files", o.files, "2-port Touchstone files, from the source to the load")->required();
  app.add_option("--format", o.format, "touchstone (default), json or csv")
      ->check(CLI::IsMember({"touchstone", "json", "csv"}));
  app.add_option("--touchstone", o.version, "Touchstone version written: 1 (default) or 2")
      ->check(CLI::IsMember({1, 2}));
  app.add_option("-o,--output", o.output, "write here instead of standard output");
}

Report run_cascade(const CascadeOptions& o, std::ostream& out) {
  std::vector<TwoPortData> chain;
  // The order on the command line is the order of the chain, and swapping two files generally
  // changes the result.
  for (const std::string& f : o.files) chain.push_back(read_network_file(f));
  TwoPortData c;
  try {
    c = cascade(chain);
  } catch (const std::exception& e) {
    throw DesignError(0, e.what());
  }
  std::string names;
  for (const std::string& f : o.files) names += (names.empty() ? "" : ", ") + f;
  // The chain is in S, so Touchstone can hold it. If the first file is at 50 ohm and the last at
  // 75, version 1 output is renormalised to 50 at both ports.
  return emit(c, o.format, o.version, o.output, {"cascade of " + names}, out);
}

}  // namespace rfdesk
