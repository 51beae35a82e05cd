// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string_view>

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

constexpr const char* kExitStatus =
    "Exit status: 0 done, 1 the design was refused (error number and text), 2 bad usage, 3 a file that could\n"
    "not be read or written (standard output among them).";

enum Which { kWideband, kAtten, kTriode, kY2s, kTouchstone, kMatch, kConvert, kCascade, kDevice, kBatch, kCount };

struct Subcommand {
  const char* name;
  const char* summary;
};

// In the order the top-level help lists them; indexed by Which.
constexpr Subcommand kSubcommands[kCount] = {
    {"wideband", "broadband matching ladder between RH and RL"},
    {"atten", "resistive T and PI attenuators with each resistor's dissipation"},
    {"triode", "grounded-grid triode amplifier: results page and network page"},
    {"y2s", "Y-parameters to the S items a device file stores"},
    {"touchstone", "a device file's S-parameters as a Touchstone .s2p"},
    {"match", "L, PI and T matching networks between two complex impedances"},
    {"convert", "a Touchstone file's network as S, Y, Z, ABCD, H or G"},
    {"cascade", "two-ports from Touchstone files connected in cascade"},
    {"device", "a transistor's stability, gains, conjugate match and circles"},
    {"batch", "one subcommand per CSV row, one result row each"},
};

int subcommand_index(std::string_view word) {
  for (int i = 0; i < kCount; ++i)
    if (word == kSubcommands[i].name) return i;
  return -1;
}

// "wideband, atten, ... device or batch".
std::string subcommand_names() {
  std::string s;
  for (int i = 0; i < kCount; ++i) s += std::string(i == 0 ? "" : i + 1 == kCount ? " or " : ", ") + kSubcommands[i].name;
  return s;
}

// Where the subcommand's name stands: the first word that is no option, as
// the top level's options take no values. -1 when there is none.
int subcommand_word(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--") return -1;
    if (a.size() > 1 && a[0] == '-') continue;
    return i;
  }
  return -1;
}

// Every subcommand's options record. Only the one named on the command line
// has its options registered: building them all costs more than most designs.
struct AllOptions {
  std::string format = "table";
  WidebandOptions wideband;
  AttenOptions atten;
  TriodeOptions triode;
  Y2sOptions y2s;
  TouchstoneOptions touchstone;
  MatchOptions match;
  ConvertOptions convert;
  CascadeOptions cascade;
  DeviceOptions device;
  BatchOptions batch;
};

void register_options(int which, CLI::App& app, AllOptions& o) {
  switch (which) {
    case kWideband: wideband_options(app, o.wideband); break;
    case kAtten: atten_options(app, o.atten); break;
    case kTriode: triode_options(app, o.triode); break;
    case kY2s: y2s_options(app, o.y2s); break;
    case kTouchstone: touchstone_options(app, o.touchstone); break;
    case kMatch: match_options(app, o.match); break;
    case kConvert: convert_options(app, o.convert); break;
    case kCascade: cascade_options(app, o.cascade); break;
    case kDevice: device_options(app, o.device); break;
    case kBatch: batch_options(app, o.batch); break;
    default: return;
  }
  if (which == kWideband || which == kAtten || which == kTriode || which == kY2s || which == kMatch ||
      which == kDevice)
    add_format(app, o.format);
}

// "rfdesk help [SUBCOMMAND]": the same as "rfdesk [SUBCOMMAND] --help".
int help_command(int argc, const char* const* argv, int word, std::ostream& out, std::ostream& err) {
  std::vector<const char*> topics;
  for (int i = word + 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a != "-h" && a != "--help") topics.push_back(argv[i]);
  }
  std::vector<const char*> args(argv, argv + word);
  if (topics.size() > 1) {
    err << "rfdesk help: one subcommand at most, not:";
    for (const char* t : topics) err << ' ' << safe_text(t);
    err << "\nRun 'rfdesk help' for more information.\n";
    return 2;
  }
  if (!topics.empty() && std::string_view(topics[0]) != "help") {
    if (subcommand_index(topics[0]) < 0) {
      err << "rfdesk help: " << safe_text(topics[0]) << " is not a subcommand; the subcommands are "
          << subcommand_names() << "\n";
      return 2;
    }
    args.push_back(topics[0]);
  }
  args.push_back("--help");
  return rfdesk_main(static_cast<int>(args.size()), args.data(), out, err);
}

// The name `word` was likely meant to be: the nearest of `names` by edits
// (a letter added, dropped, changed or two swapped), when it is near enough
// to be a slip of the keyboard. Empty when none is.
std::string meant(std::string_view word, const std::vector<std::string>& names) {
  const std::size_t n = word.size();
  const std::size_t most = n >= 5 ? 2 : 1;
  std::string best;
  std::size_t best_d = most + 1;
  for (const std::string& name : names) {
    const std::size_t m = name.size();
    if ((m > n ? m - n : n - m) > most) continue;
    std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
    for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= n; ++i)
      for (std::size_t j = 1; j <= m; ++j) {
        d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (word[i - 1] != name[j - 1])});
        if (i > 1 && j > 1 && word[i - 1] == name[j - 2] && word[i - 2] == name[j - 1])
          d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    if (d[n][m] < best_d) best_d = d[n][m], best = name;
  }
  return best;
}

// A hint for the first unknown word: the subcommand or the option it was
// likely meant to be.
std::string hint_for(const CLI::App& app, const std::string& unknown, bool subcommand) {
  std::vector<std::string> names;
  if (subcommand) {
    for (const Subcommand& s : kSubcommands) names.emplace_back(s.name);
    return meant(unknown, names);
  }
  if (!unknown.starts_with("--")) return "";
  const CLI::App* where = app.get_subcommands().empty() ? &app : app.get_subcommands().back();
  for (const CLI::Option* opt : where->get_options())
    for (const std::string& l : opt->get_lnames()) names.push_back("--" + l);
  return meant(std::string_view(unknown).substr(0, unknown.find('=')), names);
}

// Bad usage as CLI11 found it. An unknown word or option is named before
// whatever else is wrong: it is the likelier mistake (a misspelt option also
// leaves the option meant missing).
// `word` is the subcommand's place on the command line (nullptr: none).
int usage_error(const CLI::App& app, const CLI::ParseError& e, const char* word, int which, std::ostream& out,
                std::ostream& err) {
  std::string who = "rfdesk";
  for (const CLI::App* sub : app.get_subcommands()) who += " " + sub->get_name();
  const std::vector<std::string> extra = app.remaining(true);
  std::string message = e.what();
  if (!extra.empty()) {
    message = extra.size() > 1 ? "the following arguments were not expected:" : "the following argument was not expected:";
    for (const std::string& x : extra) message += " " + x;
  }
  std::istringstream lines(message);
  for (std::string line; std::getline(lines, line);) err << who << ": " << safe_text(line) << '\n';
  const bool unknown_subcommand = !extra.empty() && app.get_subcommands().empty() && which < 0 && word != nullptr;
  if (unknown_subcommand) err << "The subcommands are " << subcommand_names() << ".\n";
  if (!extra.empty()) {
    const std::string hint = hint_for(app, extra.front(), unknown_subcommand && extra.front() == word);
    if (!hint.empty()) err << "Did you mean " << hint << "?\n";
  }
  err << "Run '" << who << " --help' for more information.\n";
  return after_usage(e.get_exit_code(), out, err);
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

void raise_read_error(int number, const std::string& path) {
  const std::string message = run_error_text(number) + " (" + safe_text(path) + ")";
  switch (number) {
    case 52:  // bad file name or number
    case 53:  // file not found
    case 57:  // device I/O error
    case 64:  // bad file name
    case 75:  // path/file access error: no access, a folder, no regular file
    case 76:  // path not found
      throw FileError(message, number);
    default:
      throw DesignError(number, message);
  }
}

int rfdesk_main(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  const int word = subcommand_word(argc, argv);
  if (word >= 0 && std::string_view(argv[word]) == "help") return help_command(argc, argv, word, out, err);
  const int which = word >= 0 ? subcommand_index(argv[word]) : -1;

  const std::string version = std::string("rfdesk (RF Desk) ") + rf::suite_version();
  // "rfdesk --version" and "rfdesk SUB --version" answer without the parser,
  // whose answer is an exception: a script asking for the version pays for
  // no options and no unwinding.
  if ((argc == 2 && std::string_view(argv[1]) == "--version") ||
      (argc == 3 && which >= 0 && word == 1 && std::string_view(argv[2]) == "--version")) {
    out << version << '\n';
    return after_usage(0, out, err);
  }
  CLI::App app{"", "rfdesk"};
  app.set_version_flag("--version", version);
  // At most one; none is reported after parsing, so that an unknown word is
  // named rather than met with "a subcommand is required".
  app.require_subcommand(0, 1);
  app.footer(
      "The suite's designs from the command line, checked by simulation and exported.\n"
      "'rfdesk help SUBCOMMAND' or 'rfdesk SUBCOMMAND --help' lists a subcommand's options.\n" +
      std::string(kExitStatus));

  // The other subcommands are needed only for the top level's help to list:
  // an unknown word and a missing subcommand are reported from the table.
  bool lists_subcommands = false;
  for (int i = 1; i < argc && which < 0; ++i)
    lists_subcommands |= std::string_view(argv[i]) == "-h" || std::string_view(argv[i]) == "--help";
  AllOptions o;
  CLI::App* subs[kCount] = {};
  for (int i = 0; i < kCount; ++i)
    if (i == which || lists_subcommands) subs[i] = app.add_subcommand(kSubcommands[i].name, kSubcommands[i].summary);
  if (which >= 0) {
    CLI::App& sub = *subs[which];
    register_options(which, sub, o);
    sub.set_version_flag("--version", version);
    const std::string own = sub.get_footer();
    sub.footer(own.empty() ? std::string(kExitStatus) : own + "\n" + kExitStatus);
  }
  if (lists_subcommands)
    app.add_subcommand("help", "a subcommand's options: 'rfdesk help SUBCOMMAND' is 'rfdesk SUBCOMMAND --help'");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e, out, err), after_usage(0, out, err);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, out, err), after_usage(0, out, err);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e, out, err), after_usage(0, out, err);
  } catch (const CLI::ParseError& e) {
    return usage_error(app, e, word >= 0 ? argv[word] : nullptr, which, out, err);
  }
  if (app.get_subcommands().empty() || which < 0) {
    // CLI11 swallows a subcommand's name after "--": what follows it is named.
    for (int i = 1; i < argc; ++i) {
      if (std::string_view(argv[i]) != "--" || i + 1 == argc) continue;
      err << "rfdesk: the following argument" << (i + 1 < argc ? "s were" : " was") << " not expected:";
      for (int k = i; k < argc; ++k) err << ' ' << safe_text(argv[k]);
      err << "\nRun 'rfdesk --help' for more information.\n";
      return 2;
    }
    err << "rfdesk: a subcommand is required: " << subcommand_names() << "\n"
        << "Run 'rfdesk --help' for more information.\n";
    return 2;
  }

  const std::string name = std::string("rfdesk ") + kSubcommands[which].name;
  // A refusal is an object on standard output too when JSON was asked for.
  auto json_asked = [&] {
    switch (which) {
      case kWideband:
      case kAtten:
      case kTriode:
      case kY2s:
      case kMatch:
      case kDevice:
        return o.format == "json";
      case kConvert:
        return o.convert.format == "json";
      case kCascade:
        return o.cascade.format == "json";
      default:
        return false;
    }
  };
  try {
    refuse_non_finite(app);
    Report r;
    switch (which) {
      case kWideband:
        r = run_wideband(o.wideband);
        break;
      case kAtten:
        r = run_atten(o.atten);
        break;
      case kTriode:
        r = run_triode(o.triode);
        break;
      case kY2s:
        r = run_y2s(o.y2s);
        break;
      case kTouchstone:
        r = run_touchstone(o.touchstone, out);
        break;
      case kMatch:
        r = run_match(o.match);
        break;
      case kConvert:
        r = run_convert(o.convert, out);
        break;
      case kCascade:
        r = run_cascade(o.cascade, out);
        break;
      case kDevice:
        r = run_device(o.device);
        break;
      case kBatch: {
        const int status = run_batch(o.batch, out);
        finish_output(out);
        return status;
      }
      default:
        break;
    }
    if (!r.parts.empty()) write_report(out, r, format_of(o.format));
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
    if (json_asked()) write_json_error(out, e.number(), e.what());
    return 3;
  } catch (const std::exception& e) {
    err << name << ": " << safe_text(e.what()) << "\n";
    if (json_asked()) write_json_error(out, 0, e.what());
    return 1;
  }
}

}  // namespace rfdesk
