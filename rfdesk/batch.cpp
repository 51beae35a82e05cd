// SPDX-License-Identifier: MIT
// rfdesk batch: rows are read, designed and written in chunks, so memory
// stays flat however long the file. Each subcommand's options are bound to
// the header's columns once; a row sets them through the options' own CLI11
// conversions and checks, and any row that is not plainly valid goes through
// a full CLI11 parse, so that its error reads as on the command line.
#include "batch.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <unistd.h>
#include <ext/stdio_filebuf.h>

#include "commands.h"

namespace rfdesk {

CsvReader::CsvReader(std::istream& in) : in_(*in.rdbuf()), buffer_(1 << 16) {
  // A byte-order mark, as spreadsheets write one, is no part of the first name.
  static constexpr char kBom[] = "\xEF\xBB\xBF";
  for (int i = 0; i < 3; ++i) {
    if (in_.sgetc() != static_cast<unsigned char>(kBom[i])) {
      // Fewer than three bytes matched: put them back as text.
      std::copy_n(kBom, i, buffer_.begin());
      end_ = static_cast<std::size_t>(i);
      return;
    }
    in_.sbumpc();
  }
}

bool CsvReader::refill() {
  // Only what the stream already holds is taken, so that a pipe is waited on
  // for no more than its next byte.
  std::streamsize n = in_.in_avail();
  if (n <= 0) {
    if (in_.sgetc() == std::char_traits<char>::eof()) return false;
    n = std::max<std::streamsize>(in_.in_avail(), 1);
  }
  n = std::min(n, static_cast<std::streamsize>(buffer_.size()));
  at_ = 0;
  end_ = static_cast<std::size_t>(std::max<std::streamsize>(in_.sgetn(buffer_.data(), n), 0));
  return end_ > 0;
}

bool CsvReader::buffered() const {
  return at_ < end_ || const_cast<std::streambuf&>(in_).in_avail() > 0;
}

// The quotient of two exact doubles is the double nearest the decimal, and
// strtold read to a double gives the same: no decimal of three places lies
// near enough to a midpoint between doubles for the long double's rounding
// to move it there.
bool plain_decimal(std::string_view v, double& value) {
  std::size_t i = 0;
  const bool minus = !v.empty() && v[0] == '-';
  if (!v.empty() && (v[0] == '-' || v[0] == '+')) i = 1;
  std::uint64_t m = 0;
  int digits = 0, decimals = -1;  // significant digits; places after the point
  bool any = false;
  for (; i < v.size(); ++i) {
    const char ch = v[i];
    if (ch == '.') {
      if (decimals >= 0) return false;
      decimals = 0;
      continue;
    }
    if (ch < '0' || ch > '9') return false;
    any = true;
    if ((m != 0 || ch != '0') && ++digits > 15) return false;
    m = m * 10 + static_cast<std::uint64_t>(ch - '0');
    if (decimals >= 0 && ++decimals > 3) return false;
  }
  if (!any) return false;
  static constexpr double kScale[] = {1, 10, 100, 1000};
  const double q = static_cast<double>(m) / kScale[decimals < 0 ? 0 : decimals];
  value = minus ? -q : q;
  return true;
}

namespace {

// The bytes that end a run of an unquoted field's text.
constexpr std::array<bool, 256> kFieldEnds = [] {
  std::array<bool, 256> t{};
  t[static_cast<unsigned char>(',')] = t[static_cast<unsigned char>('"')] = t[static_cast<unsigned char>('\n')] = true;
  return t;
}();

}  // namespace

bool CsvReader::next(std::vector<std::string>& fields) {
  std::size_t n = 0;
  if (fields.empty()) fields.emplace_back();
  fields[0].clear();
  bool quoted = false, any = false;
  std::size_t bytes = 0;
  start_line_ = line_ + 1;
  // Counts `k` more bytes of the record.
  auto count = [&](std::size_t k) {
    bytes += k;
    if (bytes > kMaxRow)
      throw std::length_error("the row at line " + std::to_string(start_line_) + " is longer than " +
                              std::to_string(kMaxRow) + " bytes");
  };
  auto end_record = [&] {
    if (!fields[n].empty() && fields[n].back() == '\r') fields[n].pop_back();
    fields.resize(n + 1);
  };
  // Runs of plain text are taken whole; the bytes that matter one by one.
  for (;;) {
    if (at_ == end_ && !refill()) break;
    any = true;
    const char* const from = buffer_.data() + at_;
    const char* const end = buffer_.data() + end_;
    const char* p = from;
    if (quoted) {
      while (p < end && *p != '"') line_ += *p++ == '\n';
    } else {
      while (p < end && !kFieldEnds[static_cast<unsigned char>(*p)]) ++p;
    }
    const auto run = static_cast<std::size_t>(p - from);
    count(run);
    fields[n].append(from, run);
    at_ += run;
    if (p == end) continue;
    const char ch = *p;
    count(1);
    ++at_;
    if (quoted) {
      // A doubled quote is one quote; a single one ends the quoting.
      if ((at_ < end_ || refill()) && buffer_[at_] == '"') {
        fields[n] += '"';
        ++at_;
        ++bytes;
      } else {
        quoted = false;
      }
    } else if (ch == '"') {
      quoted = true;
    } else if (ch == ',') {
      if (++n == fields.size()) fields.emplace_back();
      fields[n].clear();
    } else {
      ++line_;
      end_record();
      return true;
    }
  }
  if (!any) {
    fields.clear();
    return false;
  }
  ++line_;
  end_record();
  return true;
}

namespace {

std::string_view trimmed(std::string_view s) {
  auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

constexpr std::string_view kCommands[] = {"wideband", "atten", "triode", "y2s"};
constexpr int kCommandCount = 4;

int command_id(std::string_view name) {
  for (int i = 0; i < kCommandCount; ++i)
    if (name == kCommands[i]) return i;
  return -1;
}

// The plotting library keeps one global state: rows that plot take turns.
std::mutex g_plot_turn;

// What the header's columns are: the option each names for one subcommand.
struct Header {
  std::vector<std::string> names;  // trimmed
  int command_column = -1;
};

// A subcommand's parser, built once per thread, and the header bound to it.
struct Runner {
  virtual ~Runner() = default;
  CLI::App app;
  std::string command;
  virtual void reset() = 0;
  // Back to the options as registered. After a row that set only plain
  // numbers and texts, only those are put back.
  void restore() {
    if (only_set_) {
      for (const int k : set_numbers_) restore_number(k);
      for (const int k : set_texts_) restore_text(k);
    } else {
      reset();
    }
    only_set_ = false;
    set_numbers_.clear();
    set_texts_.clear();
  }
  // The row set these plain members (their places, with the values) and
  // nothing else.
  template <typename Numbers, typename Texts>
  void set_only(const Numbers& set_numbers, const Texts& set_texts) {
    for (const auto& [k, value] : set_numbers) set_numbers_.push_back(k);
    for (const auto& [k, value] : set_texts) set_texts_.push_back(k);
    only_set_ = true;
  }
  virtual Report run() = 0;
  // The CSV row without the report, where the subcommand can; false: run().
  virtual bool run_flat(FlatRow&, std::optional<DesignError>&) { return false; }

  struct Column {
    CLI::Option* option = nullptr;
    int number = -1;  // a plain number's place, set without the parser
    int text = -1;    // a plain text's, the same
    // The options this one excludes and needs (CLI11 gives copies of its sets).
    std::vector<const CLI::Option*> excludes, needs;
    bool words = false;  // a positional's values, separated by blanks
    bool fast = false;   // set through the option's own conversion
    bool plot = false;
  };
  // Options that hold a plain number with no check of CLI11's, and where
  // this runner keeps them.
  std::vector<std::pair<const CLI::Option*, double*>> numbers;
  // And those that hold a text as given.
  std::vector<std::pair<const CLI::Option*, std::string*>> texts;

 protected:
  virtual void restore_number(int k) = 0;
  virtual void restore_text(int k) = 0;

 private:
  bool only_set_ = false;
  std::vector<int> set_numbers_, set_texts_;

 public:
  std::vector<Column> columns;
  std::vector<CLI::Option*> required;

  void bind(const Header& h) {
    app.name("row");
    columns.assign(h.names.size(), {});
    for (std::size_t i = 0; i < h.names.size(); ++i) {
      const std::string& name = h.names[i];
      if (static_cast<int>(i) == h.command_column || name.empty()) continue;
      Column& c = columns[i];
      if (name == "values" || name == "file") {
        c.option = app.get_option_no_throw(name);
        c.words = true;
        if (c.option && !c.option->get_positional()) c.option = nullptr;
      } else {
        c.option = app.get_option_no_throw(name.starts_with("-") ? name : "--" + name);
      }
      if (!c.option) continue;
      // Flags (help among them) and options read from the environment take
      // the full parse.
      c.fast = c.option->get_type_size_min() > 0 && c.option->get_envname().empty() &&
               !c.option->get_force_callback();
      c.plot = c.option->check_name("--plot");
      for (std::size_t k = 0; k < numbers.size(); ++k)
        if (numbers[k].first == c.option && c.fast && !c.words) c.number = static_cast<int>(k);
      for (std::size_t k = 0; k < texts.size(); ++k)
        if (texts[k].first == c.option && c.fast && !c.words) c.text = static_cast<int>(k);
      for (const CLI::Option* x : c.option->get_excludes()) c.excludes.push_back(x);
      for (const CLI::Option* x : c.option->get_needs()) c.needs.push_back(x);
    }
    for (const CLI::Option* o : app.get_options())
      if (o->get_required()) required.push_back(const_cast<CLI::Option*>(o));
  }
};

// A subcommand's options that are plain numbers: registered with no check,
// transform or callback of CLI11's, which reads them with strtold.
template <typename Options>
std::vector<std::pair<const char*, double Options::*>> plain_numbers() {
  return {};
}
template <>
std::vector<std::pair<const char*, double WidebandOptions::*>> plain_numbers<WidebandOptions>() {
  return {{"--f1", &WidebandOptions::f1},
          {"--f2", &WidebandOptions::f2},
          {"--rh", &WidebandOptions::rh},
          {"--rl", &WidebandOptions::rl},
          {"--order", &WidebandOptions::order}};
}

// And its options that take any text as it is: no check, transform or
// callback, one value.
template <typename Options>
std::vector<std::pair<const char*, std::string Options::*>> plain_texts() {
  return {};
}
template <>
std::vector<std::pair<const char*, std::string WidebandOptions::*>> plain_texts<WidebandOptions>() {
  return {{"--load", &WidebandOptions::load}};
}

// A subcommand without a flat row of its own: its report is flattened.
template <typename Options>
bool no_flat_row(const Options&, FlatRow&, std::optional<DesignError>&) {
  return false;
}

template <typename Options, void (*Register)(CLI::App&, Options&), Report (*Run)(const Options&),
          bool (*Flat)(const Options&, FlatRow&, std::optional<DesignError>&) = no_flat_row<Options>>
struct RunnerFor : Runner {
  Options o;
  Options pristine;
  RunnerFor() {
    Register(app, o);
    pristine = o;  // with whatever registering set
    for (const auto& [name, member] : plain_numbers<Options>())
      if (const CLI::Option* opt = app.get_option_no_throw(name)) {
        numbers.emplace_back(opt, &(o.*member));
        number_members.push_back(member);
      }
    for (const auto& [name, member] : plain_texts<Options>())
      if (const CLI::Option* opt = app.get_option_no_throw(name)) {
        texts.emplace_back(opt, &(o.*member));
        text_members.push_back(member);
      }
  }
  void reset() override { o = pristine; }
  void restore_number(int k) override { *numbers[static_cast<std::size_t>(k)].second = pristine.*number_members[static_cast<std::size_t>(k)]; }
  void restore_text(int k) override { *texts[static_cast<std::size_t>(k)].second = pristine.*text_members[static_cast<std::size_t>(k)]; }
  std::vector<double Options::*> number_members;
  std::vector<std::string Options::*> text_members;
  Report run() override { return Run(o); }
  bool run_flat(FlatRow& into, std::optional<DesignError>& refused) override { return Flat(o, into, refused); }
};

std::unique_ptr<Runner> make_runner(int id) {
  std::unique_ptr<Runner> r;
  switch (id) {
    case 0:
      r = std::make_unique<RunnerFor<WidebandOptions, wideband_options, run_wideband, flat_wideband>>();
      break;
    case 1:
      r = std::make_unique<RunnerFor<AttenOptions, atten_options, run_atten>>();
      break;
    case 2:
      r = std::make_unique<RunnerFor<TriodeOptions, triode_options, run_triode>>();
      break;
    case 3:
      r = std::make_unique<RunnerFor<Y2sOptions, y2s_options, run_y2s>>();
      break;
    default:
      return nullptr;
  }
  r->command = std::string(kCommands[id]);
  return r;
}

// A value CLI11 would take as an option's name rather than as a value.
bool looks_like_option(std::string_view v) {
  return v.size() > 1 && v[0] == '-' && !(std::isdigit(static_cast<unsigned char>(v[1])) || v[1] == '.');
}

// "nan" or "inf" (or a number beyond a double), which the command line
// refuses as bad usage; a long text is left to the full parse.
bool non_finite(std::string_view v) {
  char buf[64];
  if (v.size() >= sizeof buf) return true;
  // Plain digits and signs are finite: only a letter makes nan, inf or 1e999.
  if (std::none_of(v.begin(), v.end(), [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); }))
    return false;
  std::memcpy(buf, v.data(), v.size());
  buf[v.size()] = '\0';
  char* end = nullptr;
  const double d = std::strtod(buf, &end);
  return end != buf && *end == '\0' && !std::isfinite(d);
}

template <typename F>
void for_each_word(std::string_view v, F&& f) {
  std::size_t i = 0;
  while (i < v.size()) {
    while (i < v.size() && std::isspace(static_cast<unsigned char>(v[i]))) ++i;
    std::size_t j = i;
    while (j < v.size() && !std::isspace(static_cast<unsigned char>(v[j]))) ++j;
    if (j > i) f(v.substr(i, j - i));
    i = j;
  }
}

// One row's outcome.
struct Outcome {
  bool ok = false;
  int status = 0;  // 1 refused, 2 bad usage (as the single command would exit)
  int number = 0;  // the run-time error's number, 0 for a refusal of the design
  std::string error;
  Report report;
  FlatRow flat;    // the CSV row, when the subcommand made it without a report
  bool flat_only = false;
};

// A thread's parsers and the buffers it reuses.
class Designer {
 public:
  // `csv`: the rows go to CSV, so a subcommand may give its flat row alone.
  Designer(const Header& h, const std::string& fixed_command, bool csv)
      : header_(h), fixed_(fixed_command), csv_(csv) {}

  // The row's fields, header.names.size() of them; `beyond` is a value past
  // the header's last column.
  void design(const std::string* fields, bool beyond, Outcome& out) {
    out.ok = false;
    out.flat_only = false;
    out.status = 0;
    out.number = 0;
    out.error.clear();
    const std::string_view command =
        header_.command_column >= 0 ? trimmed(fields[header_.command_column]) : std::string_view(fixed_);
    const int id = command_id(command);
    if (id < 0) return fail(out, 2, 0, "unknown command '" + std::string(command) + "'");
    auto& runner = runners_[id];
    if (!runner) {
      runner = make_runner(id);
      runner->bind(header_);
    }
    Runner& r = *runner;
    if (beyond) return fail(out, 2, 0, "bad usage: a value beyond the header's last column");
    bool slow = false, plots = false;
    given_.clear();
    to_convert_.clear();
    numbers_.clear();
    texts_.clear();
    for (std::size_t i = 0; i < header_.names.size(); ++i) {
      if (static_cast<int>(i) == header_.command_column) continue;
      const std::string_view v = trimmed(fields[i]);
      if (v.empty()) continue;
      const Runner::Column& c = r.columns[i];
      if (!c.option) {
        if (header_.names[i].empty())
          return fail(out, 2, 0, "bad usage: a value in column " + std::to_string(i + 1) + ", which has no name");
        return fail(out, 2, 0,
                    "bad usage: column '" + header_.names[i] + "' names no option of 'rfdesk " + r.command + "'");
      }
      if (c.plot) {
        plots = true;
        if (v == "-" || v == "smith:-")
          return fail(out, 2, 0, "bad usage: a batch row cannot draw in the terminal (--plot " + std::string(v) +
                                     "); give a file");
      }
      if (!c.fast) slow = true;
      if (slow) continue;
      for (const Runner::Column* g : given_) slow |= g->option == c.option;
      given_.push_back(&c);
      if (c.number >= 0) {
        double value = 0;
        if (plain_decimal(v, value)) {
          numbers_.emplace_back(c.number, value);
          continue;
        }
        // Read as CLI11 reads a number; what it would refuse, or the checks
        // after it would, takes the full parse for its words.
        char text[64];
        if (v.size() >= sizeof text || looks_like_option(v)) {
          slow = true;
          continue;
        }
        std::memcpy(text, v.data(), v.size());
        text[v.size()] = '\0';
        char* end = nullptr;
        value = static_cast<double>(std::strtold(text, &end));
        slow |= end != text + v.size() || !std::isfinite(value);
        numbers_.emplace_back(c.number, value);
        continue;
      }
      if (c.text >= 0) {
        // A value CLI11 would take for an option's name, or "inf" as any
        // option's value, gets the full parse's words.
        slow |= looks_like_option(v) || non_finite(v);
        texts_.emplace_back(c.text, v);
        continue;
      }
      to_convert_.push_back(c.option);
      c.option->clear();
      auto add = [&](std::string_view w) {
        slow |= looks_like_option(w) || non_finite(w);
        c.option->add_result(std::string(w));
      };
      if (c.words) {
        for_each_word(v, add);
      } else {
        add(v);
      }
      const auto n = static_cast<int>(c.option->count());
      slow |= n < c.option->get_items_expected_min() || n > c.option->get_items_expected_max();
    }
    r.restore();
    for (const auto& [k, value] : numbers_) *r.numbers[static_cast<std::size_t>(k)].second = value;
    for (const auto& [k, value] : texts_) r.texts[static_cast<std::size_t>(k)].second->assign(value);
    auto is_given = [&](const CLI::Option* o) {
      return std::any_of(given_.begin(), given_.end(), [o](const Runner::Column* g) { return g->option == o; });
    };
    if (!slow)
      for (const CLI::Option* o : r.required) slow |= !is_given(o);
    if (!slow)
      for (const Runner::Column* g : given_) {
        for (const CLI::Option* x : g->excludes) slow |= is_given(x);
        for (const CLI::Option* x : g->needs) slow |= !is_given(x);
      }
    if (!slow && to_convert_.empty()) {
      // Nothing but these members changed: the next row puts back only them.
      r.set_only(numbers_, texts_);
    }
    if (!slow) {
      try {
        for (CLI::Option* o : to_convert_) o->run_callback();
      } catch (const CLI::Error&) {
        slow = true;  // the parse below gives its words
      }
    }
    try {
      if (slow) {
        r.reset();
        parse_slowly(r, fields);
      }
      if (plots) {
        std::lock_guard<std::mutex> turn(g_plot_turn);
        out.report = r.run();
      } else if (csv_) {
        refused_.reset();
        out.flat_only = r.run_flat(out.flat, refused_);
        if (refused_) return fail(out, 1, refused_->number(), refused_->what());
        if (!out.flat_only) out.report = r.run();
      } else {
        out.report = r.run();
      }
      out.ok = true;
    } catch (const CLI::CallForHelp&) {
      fail(out, 2, 0, "bad usage: a row cannot ask for help; see 'rfdesk " + r.command + " --help'");
    } catch (const CLI::CallForAllHelp&) {
      fail(out, 2, 0, "bad usage: a row cannot ask for help; see 'rfdesk " + r.command + " --help'");
    } catch (const CLI::ParseError& e) {
      fail(out, 2, 0, std::string("bad usage: ") + e.what());
    } catch (const UsageError& e) {
      fail(out, 2, 0, e.what());
    } catch (const DesignError& e) {
      fail(out, 1, e.number(), e.what());
    } catch (const std::exception& e) {
      fail(out, 1, 0, e.what());
    }
  }

 private:
  static void fail(Outcome& out, int status, int number, std::string text) {
    out.ok = false;
    out.status = status;
    out.number = number;
    out.error = std::move(text);
  }

  // The row as its command line, through CLI11's whole parse.
  void parse_slowly(Runner& r, const std::string* fields) {
    args_.clear();
    std::vector<std::string> positionals;
    for (std::size_t i = 0; i < header_.names.size(); ++i) {
      const std::string_view v = trimmed(fields[i]);
      if (static_cast<int>(i) == header_.command_column || v.empty()) continue;
      const std::string& name = header_.names[i];
      if (r.columns[i].words) {
        for_each_word(v, [&](std::string_view w) { positionals.emplace_back(w); });
        continue;
      }
      args_.push_back(name.starts_with("-") ? name : "--" + name);
      args_.emplace_back(v);
    }
    for (std::string& p : positionals) args_.push_back(std::move(p));
    r.app.clear();
    std::reverse(args_.begin(), args_.end());  // CLI11 takes them from the back
    r.app.parse(args_);
    refuse_non_finite(r.app);
  }

  const Header& header_;
  const std::string& fixed_;
  bool csv_;
  std::array<std::unique_ptr<Runner>, kCommandCount> runners_;
  std::vector<const Runner::Column*> given_;
  std::vector<CLI::Option*> to_convert_;  // given and set through CLI11
  std::vector<std::pair<int, double>> numbers_;
  std::vector<std::pair<int, std::string_view>> texts_;
  std::vector<std::string> args_;
  std::optional<DesignError> refused_;
};

// --- writing -------------------------------------------------------------------

void put_csv(std::string& out, std::string_view s) {
  if (csv_plain(s)) {
    out.append(s);
  } else {
    out += csv_field(std::string(s));
  }
}

// A field already made safe: quoted when it needs to be, nothing escaped.
void put_quoted(std::string& out, std::string_view s) {
  if (s.find_first_of(",\"") == std::string_view::npos) {
    out.append(s);
    return;
  }
  out += '"';
  for (const char ch : s) {
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
}

void put_json_string(std::string& out, std::string_view s) {
  out += '"';
  const bool simple = std::all_of(s.begin(), s.end(), [](char ch) {
    const auto u = static_cast<unsigned char>(ch);
    return u >= 0x20 && u <= 0x7e && ch != '"' && ch != '\\';
  });
  const std::string safe = simple ? std::string() : safe_text(s);
  for (const char ch : simple ? s : std::string_view(safe)) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  out += '"';
}

void put_number(std::string& out, std::size_t n) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, end);
}

// Whether two flat rows have the same columns: by their names' lasting
// sources where both have them (the same sources make the same names).
bool same_names(const FlatRow& a, const FlatRow& b) {
  if (a.count != b.count) return false;
  static_assert(std::has_unique_object_representations_v<FlatRow::NameSource>);
  if (a.lasting_names && b.lasting_names &&
      std::memcmp(a.sources.data(), b.sources.data(), a.count * sizeof(FlatRow::NameSource)) == 0)
    return true;
  const auto x = a.columns(), y = b.columns();
  return std::equal(x.begin(), x.end(), y.begin());
}

// The CSV columns: the header's, the results', then other_results and error.
struct Layout {
  std::vector<std::string> results;
  std::unordered_map<std::string, int> index;
  void add(const std::string& column) {
    if (index.try_emplace(column, static_cast<int>(results.size())).second) results.push_back(column);
  }
};

// Maps a report's flat columns to the layout's; remembered per subcommand,
// since a file's rows mostly share their shape.
class RowWriter {
 public:
  RowWriter(const Header& h, const Layout& l, bool json) : header_(h), layout_(l), json_(json) {}

  void write(std::string& out, std::size_t row, const std::string* fields, const Outcome& o) {
    if (json_) return write_json(out, row, fields, o);
    for (std::size_t i = 0; i < header_.names.size(); ++i) {
      put_csv(out, fields[i]);
      out += ',';
    }
    other_.clear();
    if (!o.ok) {
      out.append(layout_.results.size(), ',');
    } else {
      if (!o.flat_only) flatten(o.report, flat_);
      const FlatRow& flat = o.flat_only ? o.flat : flat_;
      const Shape& shape = shape_of(flat);
      if (flat.plain) {
        // Runs of values in the layout's order are copied whole, commas and all.
        for (const Run& run : shape.runs) {
          if (run.first < 0) {
            out.append(run.count, ',');
            continue;
          }
          const auto k = static_cast<std::size_t>(run.first);
          const std::size_t from = flat.start(k), to = flat.ends[k + run.count - 1] + 1;
          out.append(flat.text.data() + from, to - from);
        }
      } else {
        for (const int k : shape.slots) {
          if (k >= 0) put_csv(out, flat.value(static_cast<std::size_t>(k)));
          out += ',';
        }
      }
      for (const std::size_t k : shape.unplaced) {
        // A figure the columns have no place for: kept as NAME=VALUE.
        if (!other_.empty()) other_ += ';';
        other_ += safe_text(flat.names[k]);
        other_ += '=';
        for (const char ch : safe_text(flat.value(k))) {
          if (ch == ';') {
            other_ += "\\x3B";
          } else {
            other_ += ch;
          }
        }
      }
    }
    put_quoted(out, other_);  // made safe above
    out += ',';
    put_csv(out, o.error);
    out += '\n';
  }

 private:
  // Where a row of one shape puts its values: per layout column the flat
  // row's value or -1, the same as runs, and the values with no column.
  struct Run {
    int first;          // the first value, -1 for empty columns
    std::size_t count;  // values (or empty columns) in a row
  };
  struct Shape {
    FlatRow names;  // a row of this shape, for its names
    std::vector<int> slots;
    std::vector<Run> runs;
    std::vector<std::size_t> unplaced;
  };

  const Shape& shape_of(const FlatRow& flat) {
    const std::span<const std::string> columns = flat.columns();
    // The same row's place, in the same shape as when last mapped.
    if (&flat == last_flat_ && flat.shape == last_shape_ && last_ < shapes_.size()) return shapes_[last_];
    last_flat_ = &flat;
    last_shape_ = flat.shape;
    auto same = [&](const Shape& s) { return same_names(s.names, flat); };
    // The last row's shape first: neighbouring rows mostly share it.
    if (last_ < shapes_.size() && same(shapes_[last_])) return shapes_[last_];
    for (std::size_t k = 0; k < shapes_.size(); ++k)
      if (same(shapes_[k])) {
        last_ = k;
        return shapes_[k];
      }
    if (shapes_.size() >= 64) shapes_.clear();  // a file of ever new shapes
    last_ = shapes_.size();
    Shape& s = shapes_.emplace_back();
    s.names = flat;
    s.slots.assign(layout_.results.size(), -1);
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const auto it = layout_.index.find(columns[k]);
      if (it == layout_.index.end()) {
        s.unplaced.push_back(k);
      } else {
        s.slots[static_cast<std::size_t>(it->second)] = static_cast<int>(k);
      }
    }
    for (const int k : s.slots) {
      if (!s.runs.empty()) {
        Run& last = s.runs.back();
        const bool follows = last.first < 0 ? k < 0 : k == last.first + static_cast<int>(last.count);
        if (follows) {
          ++last.count;
          continue;
        }
      }
      s.runs.push_back({k, 1});
    }
    return s;
  }

  void write_json(std::string& out, std::size_t row, const std::string* fields, const Outcome& o) {
    out += "{\"row\":";
    put_number(out, row);
    out += ",\"input\":{";
    bool first = true;
    for (std::size_t i = 0; i < header_.names.size(); ++i) {
      if (header_.names[i].empty() && fields[i].empty()) continue;
      if (!std::exchange(first, false)) out += ',';
      put_json_string(out, header_.names[i]);
      out += ':';
      put_json_string(out, trimmed(fields[i]));
    }
    out += '}';
    if (o.ok) {
      out += ",\"result\":";
      json_out_.str(std::string());
      write_json_line(json_out_, o.report);
      std::string line = json_out_.str();
      if (!line.empty() && line.back() == '\n') line.pop_back();
      out += line;
    } else {
      out += ",\"error\":{\"number\":";
      put_number(out, static_cast<std::size_t>(o.number));
      out += ",\"status\":";
      put_number(out, static_cast<std::size_t>(o.status));
      out += ",\"text\":";
      put_json_string(out, o.error);
      out += '}';
    }
    out += "}\n";
  }

  const Header& header_;
  const Layout& layout_;
  std::ostringstream json_out_;
  FlatRow flat_;
  std::string other_;
  std::vector<Shape> shapes_;
  std::size_t last_ = 0;
  const FlatRow* last_flat_ = nullptr;
  std::uint64_t last_shape_ = 0;
  bool json_ = false;
};

// --- reading in chunks ------------------------------------------------------------

struct Chunk {
  std::size_t first_row = 0;  // the number of its first row (the first is 1)
  std::size_t rows = 0;
  std::vector<std::string> fields;  // rows * columns
  std::vector<char> beyond;
  std::vector<Outcome> outcomes;
  std::string out;
  bool failed = false;
  bool flush = false;  // the input waits: what is done goes out now
  // Before the columns are known: which rows keep their outcome, and where
  // the chunk's columns first appear, in row order: a set of names of flat
  // rows (in `names`) or a kept row's report.
  std::vector<char> kept;
  std::vector<FlatRow> names;
  struct Columns {
    bool kept_row;
    std::size_t index;  // into names, or the row
  };
  std::vector<Columns> appear;
};

class Reader {
 public:
  Reader(CsvReader& csv, const std::string& shown, std::size_t columns, bool pipe)
      : csv_(csv), shown_(shown), columns_(columns), pipe_(pipe) {}

  // Fills `c` with up to `most` rows; false when there are none left.
  bool fill(Chunk& c, std::size_t most) {
    c.rows = 0;
    c.flush = false;
    c.first_row = next_row_;
    if (c.fields.size() < most * columns_) c.fields.resize(most * columns_);
    c.beyond.assign(most, 0);
    while (c.rows < most) {
      if (pipe_ && c.rows > 0 && !csv_.buffered()) {
        c.flush = true;
        break;
      }
      try {
        if (!csv_.next(record_)) {
          done_ = true;
          break;
        }
      } catch (const std::length_error& e) {
        error_ = shown_ + ": " + e.what();
        done_ = true;
        break;
      }
      if (record_.size() == 1 && trimmed(record_[0]).empty()) continue;  // an empty line
      std::string* row = &c.fields[c.rows * columns_];
      for (std::size_t i = 0; i < columns_; ++i) {
        if (i < record_.size()) {
          row[i].swap(record_[i]);
        } else {
          row[i].clear();
        }
      }
      for (std::size_t i = columns_; i < record_.size(); ++i) c.beyond[c.rows] |= !trimmed(record_[i]).empty();
      ++c.rows;
    }
    next_row_ += c.rows;
    if (done_) c.flush = true;
    return c.rows > 0;
  }
  bool done() const { return done_; }
  const std::string& error() const { return error_; }

 private:
  CsvReader& csv_;
  const std::string& shown_;
  std::size_t columns_;
  bool pipe_;
  std::vector<std::string> record_;
  std::size_t next_row_ = 1;
  bool done_ = false;
  std::string error_;
};

// One of the first rows' chunks, designed to learn its columns. A flat row
// is designed again once the columns are known, which costs less than a
// flat row kept for each; a report (it may have written files) or a
// failure keeps its outcome.
void learn_chunk(Designer& d, Chunk& c, std::size_t columns) {
  if (c.outcomes.size() < c.rows) c.outcomes.resize(c.rows);
  c.kept.assign(c.rows, 0);
  c.names.clear();
  c.appear.clear();
  c.failed = false;
  Outcome o;
  for (std::size_t r = 0; r < c.rows; ++r) {
    d.design(&c.fields[r * columns], c.beyond[r] != 0, o);
    c.failed |= !o.ok;
    if (o.ok && o.flat_only) {
      // Looked for among a few: a file of ever new names is not searched.
      const auto known = c.names.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(c.names.size(), 64));
      if (std::none_of(c.names.begin(), known, [&](const FlatRow& f) { return same_names(f, o.flat); })) {
        c.appear.push_back({false, c.names.size()});
        c.names.push_back(o.flat);
      }
      continue;
    }
    std::swap(c.outcomes[r], o);
    c.kept[r] = 1;
    if (c.outcomes[r].ok) c.appear.push_back({true, r});
  }
}

// The same chunk written, its flat rows designed again.
void write_learnt_chunk(Designer& d, RowWriter& w, Chunk& c, std::size_t columns) {
  c.out.clear();
  Outcome o;
  for (std::size_t r = 0; r < c.rows; ++r) {
    const std::string* fields = &c.fields[r * columns];
    if (c.kept[r]) {
      w.write(c.out, c.first_row + r, fields, c.outcomes[r]);
      // Freed by the thread that made it: a free from another thread's heap
      // takes that heap's lock.
      c.outcomes[r].report.parts.clear();
      continue;
    }
    d.design(fields, c.beyond[r] != 0, o);
    w.write(c.out, c.first_row + r, fields, o);
  }
}

// Designed and written row by row, each report while it is in the cache,
// at the end of `out`.
void process_chunk(Designer& d, RowWriter& w, Chunk& c, std::size_t columns, std::string& out) {
  if (c.outcomes.empty()) c.outcomes.resize(1);
  Outcome& o = c.outcomes[0];
  c.failed = false;
  for (std::size_t r = 0; r < c.rows; ++r) {
    const std::string* fields = &c.fields[r * columns];
    d.design(fields, c.beyond[r] != 0, o);
    c.failed |= !o.ok;
    w.write(out, c.first_row + r, fields, o);
    o.report.parts.clear();
  }
}

void put(std::ostream& out, const Chunk& c) {
  out.write(c.out.data(), static_cast<std::streamsize>(c.out.size()));
  if (c.flush) out.flush();
}

}  // namespace

void batch_options(CLI::App& app, BatchOptions& o) {
  app.add_option("file", o.file,
                 "CSV file (or - for standard input): a header of option names (f1 or --f1; 'command' names the "
                 "subcommand, 'values' holds y2s's values), then one row per run")
      ->required();
  app.add_option("--command", o.command, "subcommand for rows without a 'command' column")
      ->check(CLI::IsMember({"wideband", "atten", "triode", "y2s"}));
  app.add_option("--format", o.format, "output: csv (default) or json (JSON Lines, one object per row)")
      ->check(CLI::IsMember({"csv", "json"}));
  app.add_option("-j,--jobs", o.jobs, "rows designed by N threads at once, written in input order (0: every core)")
      ->check(CLI::Range(0, 256));
  app.footer(
      "Rows stream: each is read, designed and written in turn, in chunks, so memory stays flat.\n"
      "A cell left empty is an option not given. A value in a column that no option of the row's\n"
      "subcommand knows is an error for that row.\n"
      "CSV: the input columns as read, then the result columns, then other_results and error. The\n"
      "result columns are those of the first 1024 rows' results (the items, then each list as\n"
      "<list>.<row>.<column>), in order of first appearance; a result column named like an input\n"
      "column gets _out. A later row's figure that has no column (a longer list, another\n"
      "subcommand) is not dropped: other_results holds such figures as NAME=VALUE;NAME=VALUE\n"
      "(a ; in a value written as \\x3B).\n"
      "CSV output starts once those rows are designed (or the input ends).\n"
      "JSON Lines: one object per row, written as soon as the row is done:\n"
      "{\"row\":N,\"input\":{COLUMN:TEXT,...},\"result\":{...the subcommand's JSON...}} or, for a\n"
      "failed row, \"error\":{\"number\":N,\"status\":1|2,\"text\":...} in place of result (status: the\n"
      "exit status the single command would give).\n"
      "Exit status: 0 every row ran, 1 some row failed (the others are written), 2 bad usage,\n"
      "3 the file could not be read or standard output written.");
}

int run_batch(const BatchOptions& o, std::ostream& out) {
  const bool from_stdin = o.file == "-";
  const std::string shown = from_stdin ? std::string("standard input") : safe_text(o.file);
  bool pipe = false;
  std::ifstream file;
  std::vector<char> buffer(1 << 16);
  std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> stdin_buffer;
  std::unique_ptr<std::istream> stdin_stream;
  std::istream* source = nullptr;
  if (from_stdin) {
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) != 0) throw FileError("cannot read standard input: " + std::string(std::strerror(errno)));
    pipe = !S_ISREG(st.st_mode);
    stdin_buffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(STDIN_FILENO, std::ios::in, 1 << 16);
    stdin_stream = std::make_unique<std::istream>(stdin_buffer.get());
    source = stdin_stream.get();
  } else {
    // A device or a folder named by mistake would be read for ever or not at
    // all: only a file or a pipe holds rows.
    struct stat st {};
    if (::stat(o.file.c_str(), &st) != 0) raise_read_error(errno == ENOENT ? 53 : 75, o.file);
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))
      throw FileError("cannot read " + shown + ": not a regular file or a pipe");
    pipe = S_ISFIFO(st.st_mode);
    file.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    file.open(o.file, std::ios::binary);
    if (!file) throw FileError("cannot read " + shown + ": " + std::strerror(errno));
    source = &file;
  }
  CsvReader csv(*source);
  Header header;
  std::vector<std::string> names;
  try {
    if (!csv.next(names)) {
      if (source->bad()) throw FileError("cannot read " + shown);
      throw UsageError(shown + " has no header line");
    }
  } catch (const std::length_error& e) {
    throw DesignError(0, shown + ": " + e.what());
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    header.names.emplace_back(trimmed(names[i]));
    if (header.names[i] == "command") header.command_column = static_cast<int>(i);
  }
  if (header.command_column < 0 && o.command.empty()) throw UsageError("no 'command' column: give --command");

  const std::size_t columns = header.names.size();
  const bool json = o.format == "json";
  unsigned jobs = o.jobs > 0 ? static_cast<unsigned>(o.jobs) : std::max(1u, std::thread::hardware_concurrency());
  Reader reader(csv, shown, columns, pipe);
  Layout layout;
  RowWriter writer(header, layout, json);
  Designer designer(header, o.command, !json);
  bool failed = false;

  // CSV: the first rows fix the columns.
  std::deque<Chunk> first;
  if (!json) {
    std::size_t rows = 0;
    // Smaller chunks, so that every job has a share of these rows.
    const std::size_t size = std::clamp<std::size_t>(kBatchLayoutRows / jobs, 16, kBatchChunkRows);
    while (rows < kBatchLayoutRows) {
      Chunk& c = first.emplace_back();
      if (!reader.fill(c, std::min(size, kBatchLayoutRows - rows))) {
        first.pop_back();
        break;
      }
      rows += c.rows;
      // Waiting for more on a pipe: the columns cannot wait, the rows can.
      c.flush = false;
    }
    // Designed on as many threads as there are chunks, up to the jobs, then
    // written by them once the columns are known.
    std::vector<std::unique_ptr<Designer>> designers;
    const std::size_t n = std::min<std::size_t>(jobs, first.size());
    for (std::size_t t = 1; t < n; ++t) designers.push_back(std::make_unique<Designer>(header, o.command, !json));
    auto on_threads = [&](auto&& each) {
      std::vector<std::thread> threads;
      for (std::size_t t = 1; t < n; ++t)
        threads.emplace_back([&, t] {
          for (std::size_t k = t; k < first.size(); k += n) each(*designers[t - 1], t, first[k]);
        });
      for (std::size_t k = 0; k < first.size(); k += std::max<std::size_t>(n, 1)) each(designer, 0, first[k]);
      for (auto& th : threads) th.join();
    };
    on_threads([&](Designer& d, std::size_t, Chunk& c) { learn_chunk(d, c, columns); });
    {
      // A row's columns in the order the rows give them: a set of names
      // already added adds nothing.
      std::vector<const FlatRow*> added;
      FlatRow flattened;
      for (const Chunk& c : first)
        for (const Chunk::Columns& at : c.appear) {
          const FlatRow* flat = &flattened;
          if (at.kept_row) {
            flatten(c.outcomes[at.index].report, flattened);
          } else {
            flat = &c.names[at.index];
            if (std::any_of(added.begin(), added.end(), [&](const FlatRow* a) { return same_names(*a, *flat); }))
              continue;
            if (added.size() < 64) added.push_back(flat);
          }
          for (const std::string& col : flat->columns()) layout.add(col);
        }
    }
    std::string line;
    for (std::size_t i = 0; i < columns; ++i) {
      if (i) line += ',';
      put_csv(line, header.names[i]);
    }
    for (const std::string& c : layout.results) {
      line += ',';
      const bool clash = std::find(header.names.begin(), header.names.end(), c) != header.names.end();
      put_csv(line, clash ? c + "_out" : c);
    }
    line += ",other_results,error\n";
    out << line;
    {
      std::vector<std::unique_ptr<RowWriter>> writers;
      for (std::size_t t = 1; t < n; ++t) writers.push_back(std::make_unique<RowWriter>(header, layout, json));
      on_threads([&](Designer& d, std::size_t t, Chunk& c) {
        write_learnt_chunk(d, t ? *writers[t - 1] : writer, c, columns);
      });
    }
    for (Chunk& c : first) {
      failed |= c.failed;
      put(out, c);
    }
    if (reader.done()) out.flush();
    first.clear();
  }

  if (jobs <= 1) {
    Chunk c;
    std::string pending;
    while (reader.fill(c, kBatchChunkRows)) {
      process_chunk(designer, writer, c, columns, pending);
      failed |= c.failed;
      if (pending.size() >= (1u << 20) || c.flush) {
        out.write(pending.data(), static_cast<std::streamsize>(pending.size()));
        pending.clear();
        if (c.flush) out.flush();
      }
      if (!out) break;  // nobody reads what follows
    }
    out.write(pending.data(), static_cast<std::streamsize>(pending.size()));
  } else {
    // The reader (this thread) fills chunks, workers design and format them,
    // a writer puts them out in input order.
    const std::size_t pool = 2 * jobs + 2;
    std::vector<Chunk> chunks(pool);
    std::mutex m;
    std::condition_variable changed;
    std::deque<std::size_t> free_chunks, work;
    std::vector<std::size_t> sequence(pool);
    std::vector<char> ready(pool, 0);
    for (std::size_t k = 0; k < pool; ++k) free_chunks.push_back(k);
    std::size_t issued = 0, written = 0;
    bool reading_done = false, stop = false;
    std::vector<std::size_t> order;  // chunk index by sequence, modulo pool
    order.assign(pool, 0);

    std::vector<std::thread> workers;
    for (unsigned t = 0; t < jobs; ++t)
      workers.emplace_back([&] {
        Designer d(header, o.command, !json);
        RowWriter w(header, layout, json);
        for (;;) {
          std::size_t k;
          {
            std::unique_lock<std::mutex> lock(m);
            changed.wait(lock, [&] { return !work.empty() || reading_done || stop; });
            if (work.empty()) return;
            k = work.front();
            work.pop_front();
          }
          chunks[k].out.clear();
          process_chunk(d, w, chunks[k], columns, chunks[k].out);
          {
            std::lock_guard<std::mutex> lock(m);
            ready[k] = 1;
          }
          changed.notify_all();
        }
      });
    std::thread writer_thread([&] {
      for (;;) {
        std::size_t k;
        {
          std::unique_lock<std::mutex> lock(m);
          changed.wait(lock, [&] { return (written < issued && ready[order[written % pool]]) || (reading_done && written == issued); });
          if (written == issued) return;
          k = order[written % pool];
        }
        put(out, chunks[k]);
        failed |= chunks[k].failed;
        const bool lost = !out;
        {
          std::lock_guard<std::mutex> lock(m);
          ready[k] = 0;
          ++written;
          free_chunks.push_back(k);
          if (lost) stop = true;
        }
        changed.notify_all();
      }
    });
    for (;;) {
      std::size_t k;
      {
        std::unique_lock<std::mutex> lock(m);
        changed.wait(lock, [&] { return !free_chunks.empty() || stop; });
        if (stop) break;
        k = free_chunks.front();
        free_chunks.pop_front();
      }
      const bool any = reader.fill(chunks[k], kBatchChunkRows);
      std::lock_guard<std::mutex> lock(m);
      if (!any) {
        free_chunks.push_back(k);
        break;
      }
      order[issued % pool] = k;
      ++issued;
      work.push_back(k);
      changed.notify_all();
      if (reader.done()) break;
    }
    {
      std::lock_guard<std::mutex> lock(m);
      reading_done = true;
    }
    changed.notify_all();
    for (auto& th : workers) th.join();
    writer_thread.join();
  }
  if (!reader.error().empty()) {
    out.flush();
    throw DesignError(0, reader.error());
  }
  return failed ? 1 : 0;
}

}  // namespace rfdesk
