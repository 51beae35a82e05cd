// SPDX-License-Identifier: MIT
#include "batch.h"

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "commands.h"

namespace rfdesk {

CsvReader::CsvReader(std::istream& in) : in_(in) {
  // A byte-order mark, as spreadsheets write one, is no part of the first name.
  static constexpr char kBom[] = "\xEF\xBB\xBF";
  for (int i = 0; i < 3; ++i) {
    if (in_.peek() != static_cast<unsigned char>(kBom[i])) {
      // Fewer than three bytes matched: put them back as text.
      for (int k = 0; k < i; ++k) pending_ += kBom[k];
      return;
    }
    in_.get();
  }
}

int CsvReader::get() {
  if (!pending_.empty()) {
    const int c = static_cast<unsigned char>(pending_.front());
    pending_.erase(0, 1);
    return c;
  }
  return in_.get();
}

int CsvReader::peek() { return !pending_.empty() ? static_cast<unsigned char>(pending_.front()) : in_.peek(); }

bool CsvReader::next(std::vector<std::string>& fields) {
  fields.clear();
  std::string field;
  bool quoted = false, any = false;
  std::size_t bytes = 0;
  start_line_ = line_ + 1;
  for (int ch; (ch = get()) != EOF;) {
    any = true;
    if (++bytes > kMaxRow)
      throw std::length_error("the row at line " + std::to_string(start_line_) + " is longer than " +
                              std::to_string(kMaxRow) + " bytes");
    if (ch == '\n') ++line_;
    if (quoted) {
      if (ch == '"') {
        if (peek() == '"') {
          field += '"';
          get();
          ++bytes;
        } else {
          quoted = false;
        }
      } else {
        field += static_cast<char>(ch);
      }
    } else if (ch == '"') {
      quoted = true;
    } else if (ch == ',') {
      fields.push_back(std::move(field));
      field.clear();
    } else if (ch == '\n') {
      if (!field.empty() && field.back() == '\r') field.pop_back();
      fields.push_back(std::move(field));
      return true;
    } else {
      field += static_cast<char>(ch);
    }
  }
  if (!any) return false;
  ++line_;
  if (!field.empty() && field.back() == '\r') field.pop_back();
  fields.push_back(std::move(field));
  return true;
}

namespace {

std::string trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// A subcommand's parser, built once and parsed again for every row.
struct Runner {
  virtual ~Runner() = default;
  CLI::App app;
  virtual void reset() = 0;
  virtual Report run() = 0;
};

template <typename Options, void (*Register)(CLI::App&, Options&), Report (*Run)(const Options&)>
struct RunnerFor : Runner {
  Options o;
  RunnerFor() {
    app.name("row");
    Register(app, o);
  }
  void reset() override {
    Options fresh;
    o = fresh;
  }
  Report run() override { return Run(o); }
};

std::unique_ptr<Runner> runner_for(const std::string& command) {
  if (command == "wideband") return std::make_unique<RunnerFor<WidebandOptions, wideband_options, run_wideband>>();
  if (command == "atten") return std::make_unique<RunnerFor<AttenOptions, atten_options, run_atten>>();
  if (command == "triode") return std::make_unique<RunnerFor<TriodeOptions, triode_options, run_triode>>();
  if (command == "y2s") return std::make_unique<RunnerFor<Y2sOptions, y2s_options, run_y2s>>();
  return nullptr;
}

}  // namespace

void batch_options(CLI::App& app, BatchOptions& o) {
  app.add_option("file", o.file,
                 "CSV file: a header of option names (f1 or --f1; 'command' names the subcommand, 'values' holds "
                 "y2s's values), then one row per run")
      ->required();
  app.add_option("--command", o.command, "subcommand for rows without a 'command' column")
      ->check(CLI::IsMember({"wideband", "atten", "triode", "y2s"}));
}

int run_batch(const BatchOptions& o, std::ostream& out) {
  const std::string shown = safe_text(o.file);
  // A device or a folder named by mistake would be read for ever or not at
  // all: only a file or a pipe holds rows.
  struct stat st {};
  if (::stat(o.file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))
    throw FileError(run_error_text(75) + " (" + shown + "): not a regular file or a pipe");
  std::ifstream in(o.file, std::ios::binary);
  if (!in) raise_read_error(53, o.file);
  CsvReader csv(in);
  std::vector<std::string> header, fields;
  try {
    if (!csv.next(header)) throw UsageError(shown + " has no header line");
  } catch (const std::length_error& e) {
    throw DesignError(0, shown + ": " + e.what());
  }
  int command_column = -1;
  for (std::size_t i = 0; i < header.size(); ++i) {
    header[i] = trimmed(header[i]);
    if (header[i] == "command") command_column = static_cast<int>(i);
  }
  if (command_column < 0 && o.command.empty()) throw UsageError("no 'command' column: give --command");

  std::map<std::string, std::unique_ptr<Runner>> runners;
  std::vector<std::string> columns;  // result columns in order of first appearance
  std::map<std::string, std::size_t> column_index;
  std::vector<std::vector<std::string>> inputs;
  std::vector<std::map<std::size_t, std::string>> results;
  std::vector<std::string> errors;
  bool failed = false;

  std::vector<std::string> args;
  for (;;) {
    try {
      if (!csv.next(fields)) break;
    } catch (const std::length_error& e) {
      throw DesignError(0, shown + ": " + e.what());
    }
    if (fields.size() == 1 && trimmed(fields[0]).empty()) continue;  // an empty line
    fields.resize(std::max(fields.size(), header.size()));
    inputs.push_back(fields);
    results.emplace_back();
    errors.emplace_back();
    std::string& error = errors.back();
    const std::string command = command_column >= 0 ? trimmed(fields[command_column]) : o.command;
    auto& runner = runners[command];
    if (!runner) runner = runner_for(command);
    if (!runner) {
      error = "unknown command '" + command + "'";
      failed = true;
      continue;
    }
    args.clear();
    std::vector<std::string> positionals;
    for (std::size_t i = 0; i < header.size(); ++i) {
      const std::string value = trimmed(fields[i]);
      if (static_cast<int>(i) == command_column || value.empty() || header[i].empty()) continue;
      if (header[i] == "values" || header[i] == "file") {
        std::istringstream words(value);
        for (std::string w; words >> w;) positionals.push_back(w);
        continue;
      }
      args.push_back(header[i].starts_with("-") ? header[i] : "--" + header[i]);
      args.push_back(value);
    }
    for (std::string& p : positionals) args.push_back(std::move(p));
    try {
      runner->reset();
      runner->app.clear();
      std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them from the back
      runner->app.parse(reversed);
      refuse_non_finite(runner->app);
      const FlatRow flat = flatten(runner->run());
      for (std::size_t k = 0; k < flat.columns.size(); ++k) {
        auto [it, fresh] = column_index.try_emplace(flat.columns[k], columns.size());
        if (fresh) columns.push_back(flat.columns[k]);
        results.back()[it->second] = flat.values[k];
      }
    } catch (const CLI::CallForHelp&) {
      error = "bad usage: a row cannot ask for help; see 'rfdesk " + command + " --help'";
      failed = true;
    } catch (const CLI::CallForAllHelp&) {
      error = "bad usage: a row cannot ask for help; see 'rfdesk " + command + " --help'";
      failed = true;
    } catch (const CLI::ParseError& e) {
      error = std::string("bad usage: ") + e.what();
      failed = true;
    } catch (const std::exception& e) {
      error = e.what();
      failed = true;
    }
  }

  std::string line;
  auto put = [&](const std::string& f, bool first) {
    if (!first) line += ',';
    line += csv_field(f);
  };
  bool first = true;
  for (const std::string& h : header) put(h, std::exchange(first, false));
  for (const std::string& c : columns) {
    bool clash = false;
    for (const std::string& h : header) clash |= h == c;
    put(clash ? c + "_out" : c, std::exchange(first, false));
  }
  put("error", std::exchange(first, false));
  out << line << '\n';
  for (std::size_t r = 0; r < inputs.size(); ++r) {
    line.clear();
    first = true;
    for (std::size_t i = 0; i < header.size(); ++i) put(inputs[r][i], std::exchange(first, false));
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const auto it = results[r].find(c);
      put(it == results[r].end() ? "" : it->second, false);
    }
    put(errors[r], false);
    out << line << '\n';
  }
  return failed ? 1 : 0;
}

}  // namespace rfdesk
