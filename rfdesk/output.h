// SPDX-License-Identifier: MIT
// What a subcommand found, in the order it is shown, and its three outputs:
// a readable table, JSON and CSV.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rfdesk {

// A file that cannot be read or written, standard output among them:
// exit status 3.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text from a file, the environment or the command line as it may go to a
// terminal, a CSV field or a JSON string: printable ASCII, every other byte
// (and the backslash) written as \xNN (\\).
std::string safe_text(std::string_view text);

// A number keeps the digits it was formatted with; JSON takes their value.
struct Cell {
  std::string text;
  bool numeric = false;
};
Cell number(std::string digits);
Cell text(std::string t);
// Figures beyond the screens (sweeps, analyses): a fixed count of decimals.
Cell fixed(double v, int decimals);

struct Item {
  std::string key;    // JSON and CSV name
  std::string label;  // table text, the screen's label where there is one
  Cell value;
  std::string unit;
};

struct List {
  std::string key, title;
  std::vector<std::string> columns;
  std::vector<std::vector<Cell>> rows;
  bool bulky = false;  // a sweep: CSV shows it alone, batch leaves it out
};

struct Report {
  std::vector<std::variant<Item, List>> parts;
  void add(std::string key, std::string label, Cell value, std::string unit = "");
  void add(List list);
};

enum class Format { Table, Json, Csv };

void write_table(std::ostream& out, const Report& r);
void write_json(std::ostream& out, const Report& r);
// The same object on one line: a row of JSON Lines.
void write_json_line(std::ostream& out, const Report& r);
// One header line and one row; a report with bulky lists writes those instead.
void write_csv(std::ostream& out, const Report& r);
void write_report(std::ostream& out, const Report& r, Format f);

// The flat row a report gives in CSV: every item, then every cell of every
// list that is not bulky, as <list>.<row>.<column>.
struct FlatRow {
  std::vector<std::string> columns;
  std::vector<std::string> values;
};
FlatRow flatten(const Report& r);
// The same into `into`, whose strings are reused: a loop over many reports
// (a batch) then allocates next to nothing.
void flatten(const Report& r, FlatRow& into);

// A CSV field, quoted when it needs to be; its text made safe.
std::string csv_field(const std::string& s);

// Flushes `out` and raises FileError when anything written to it was lost.
void finish_output(std::ostream& out, const std::string& what = "standard output");

}  // namespace rfdesk
