// SPDX-License-Identifier: MIT
// What a subcommand found, in the order it is shown, and its three outputs:
// a readable table, JSON and CSV.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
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
  // `number`: the console's error number where there is one (53 file not found ...).
  explicit FileError(const std::string& message, int number = 0) : std::runtime_error(message), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

// A text from a file, the environment or the command line as it may go to a
// terminal, a CSV field or a JSON string: printable ASCII, every other byte
// (and the backslash) written as \xNN (\\).
std::string safe_text(std::string_view text);

// A figure: its full value, which JSON and CSV carry, and the digits the
// table shows ("shown"). A single-precision figure is written as the shortest
// text that reads back as the same float, a double as the shortest that reads
// back as the same double.
struct Cell {
  enum class Kind : std::uint8_t { Text, Single, Double, Complex };
  std::string text;  // the table's text: the screen's digits, with a leading zero
  double value = 0, im = 0;
  Kind kind = Kind::Text;
  bool numeric() const { return kind != Kind::Text; }
};
// Digits that are the whole figure; text that does not read as a number stays text.
Cell number(std::string digits);
Cell text(std::string t);
// A figure shown as `shown`, carried at full precision.
Cell single_figure(float v, std::string shown);
Cell figure(double v, std::string shown);
// Shown with a fixed count of decimals, carried at full precision.
Cell fixed(double v, int decimals);
// An impedance, ohm: JSON {"re": .., "im": ..}, CSV two columns KEY.re, KEY.im.
Cell impedance(double re, double im, std::string shown);
// A value in SI units in another (1e9: nH) to 15 significant digits, all a
// double holds of a decimal: 220e-12 F is 220 pF, not 220.00000000000003.
double in_unit(double si, double scale);
// The double nearest a float's shortest text: 0.1f -> 0.1.
double short_double(float v);
// The figure as CSV writes it: the full value; text as it is.
std::string full_text(const Cell& c);
// A unit as rfdesk spells it: nH, pF, uH, mH, uF, ohm, MHz, dB, deg, W, V, A
// (the screens' "NH", "OHMS", "MHZ" ...); others as they are.
std::string unit_name(std::string_view unit);
// The same without a copy: rfdesk's spelling, or the unit without its blanks.
std::string_view unit_spelling(std::string_view unit);
// ".993" -> "0.993", "-.5" -> "-0.5"; other text as it is.
std::string with_leading_zero(std::string digits);

struct Item {
  std::string key;    // JSON and CSV name
  std::string label;  // table text, the screen's label where there is one
  Cell value;
  std::string unit;
  bool in_table = true;  // false: data beside a figure the table already shows
  std::string shown_unit;  // the table's unit where it is not the value's (1.325 mH of 1325 uH)
};

struct List {
  List() = default;
  List(std::string k, std::string t, std::vector<std::string> c, std::vector<std::vector<Cell>> r = {}, bool b = false)
      : key(std::move(k)), title(std::move(t)), columns(std::move(c)), rows(std::move(r)), bulky(b) {}
  std::string key, title;
  std::vector<std::string> columns;
  std::vector<std::vector<Cell>> rows;
  bool bulky = false;  // a sweep: not in the CSV row; batch leaves it out
  std::string saved_to;  // a bulky list's rows written to this CSV file
  bool whole = false;    // a bulky list that is the result itself: CSV writes its rows alone
  // Columns from this one on are JSON's only (a part's kind and place, which
  // its label tells): the CSV row keeps its columns and its cost per row.
  std::size_t csv_columns = static_cast<std::size_t>(-1);
};

// Something a figure's reader should know: what it is about (a key or an
// option) and a sentence.
struct Warning {
  std::string about, text;
};

struct Report {
  std::vector<std::variant<Item, List>> parts;
  std::vector<Warning> warnings;
  void add(std::string key, std::string label, Cell value, std::string unit = "");
  // Data only: JSON and CSV carry it, the table leaves it to the figure beside it.
  void add_data(std::string key, Cell value, std::string unit = "");
  void add(List list);
  void warn(std::string about, std::string text);
};

enum class Format { Table, Json, Csv };

void write_table(std::ostream& out, const Report& r);
void write_json(std::ostream& out, const Report& r);
// The same object on one line: a row of JSON Lines.
void write_json_line(std::ostream& out, const Report& r);
// One header line and one row: the figures at full precision. A sweep's rows
// go to their own file (--sweep-csv); a report whose sweep has no file is
// refused, since its rows would be lost.
void write_csv(std::ostream& out, const Report& r);
// A bulky list's rows as CSV: its columns, then one line a row.
void write_csv_rows(std::ostream& out, const List& l);
void write_report(std::ostream& out, const Report& r, Format f);
// A refused design as JSON: {"error": {"number": N, "text": "..."}}, N the
// program's error number (0 for a refusal of the design itself).
void write_json_error(std::ostream& out, int number, std::string_view text);

// The flat row a report gives in CSV: every item (an impedance as KEY.re and
// KEY.im), then every cell of every list that is not bulky, as
// <list>.<row>.<column>, then warning_list, the warnings' texts joined by "; ".
// A CSV field's bytes as they stand, unquoted: printable ASCII but the
// comma, the quote and the backslash.
inline constexpr std::array<bool, 256> kCsvPlainBytes = [] {
  std::array<bool, 256> t{};
  for (int u = 0x20; u <= 0x7e; ++u) t[static_cast<std::size_t>(u)] = u != ',' && u != '"' && u != '\\';
  return t;
}();
constexpr bool csv_plain(std::string_view s) {
  for (const char ch : s)
    if (!kCsvPlainBytes[static_cast<unsigned char>(ch)]) return false;
  return true;
}

// A text grown at its end, with room asked for before it is written into.
class RowText {
 public:
  RowText() = default;
  RowText(const RowText& o) { *this = o; }
  RowText& operator=(const RowText& o);
  RowText(RowText&&) noexcept = default;
  RowText& operator=(RowText&&) noexcept = default;
  // At least n bytes writable at the end.
  char* room(std::size_t n) {
    if (capacity_ - size_ < n) grow(n);
    return data_.get() + size_;
  }
  // The text now ends at `end`, within the room asked for.
  void end_at(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
  void append(std::string_view s) {
    char* to = room(s.size());
    if (!s.empty()) std::memcpy(to, s.data(), s.size());
    size_ += s.size();
  }
  void push_back(char ch) {
    *room(1) = ch;
    ++size_;
  }
  void clear() { size_ = 0; }
  std::size_t size() const { return size_; }
  const char* data() const { return data_.get(); }
  std::string_view view() const { return {data_.get(), size_}; }

 private:
  void grow(std::size_t n);
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0, capacity_ = 0;
};

struct FlatRow {
  // The columns' names: the first `count` of `names`. Names past them are a
  // longer row's, kept in their places with their room for the next one.
  std::vector<std::string> names;
  std::size_t count = 0;
  std::span<const std::string> columns() const { return {names.data(), count}; }
  std::vector<std::string> column_names() const { return {names.begin(), names.begin() + static_cast<std::ptrdiff_t>(count)}; }
  // The values one after another in one text, each followed by a comma:
  // value k ends at ends[k], where its comma is. A run of values is then
  // copied into a CSV line whole.
  RowText text;
  std::vector<std::size_t> ends;
  // Every value is csv_plain: a CSV line takes them as they are.
  bool plain = true;
  std::size_t start(std::size_t k) const { return k ? ends[k - 1] + 1 : 0; }
  std::string_view value(std::size_t k) const {
    const std::size_t from = start(k);
    return std::string_view(text.data() + from, ends[k] - from);
  }
  std::vector<std::string> values() const;
  // Changes whenever the columns do: a reader that saw this shape before
  // knows the columns without comparing them.
  std::uint64_t shape = 0;
  // Per column, the texts its name was made of where they last as long as
  // the program (a subcommand's own keys): made of the same ones again, the
  // name is known to be the same without comparing it. One per name.
  struct NameSource {
    const char* key = nullptr;
    std::size_t key_size = 0, row = 0;
    const char* column = nullptr;
    std::size_t column_size = 0;
    bool operator==(const NameSource&) const = default;
  };
  std::vector<NameSource> sources;
  // Every column's name has its lasting source: rows whose sources are the
  // same have the same columns.
  bool lasting_names = false;
};
FlatRow flatten(const Report& r);
// The same into `into`, whose strings are reused: a loop over many reports
// (a batch) then allocates next to nothing.
void flatten(const Report& r, FlatRow& into);

// A flat row made piece by piece, in the order of a report's parts, for a
// caller that has the figures without building the report (a batch row):
// the same columns and texts as flatten gives.
class FlatWriter {
 public:
  // Lasting: every key, list and column name given lives as long as the
  // program (string literals, static tables).
  enum class Names : std::uint8_t { Passing, Lasting };
  explicit FlatWriter(FlatRow& into, Names names = Names::Passing) : f_(into), lasting_(names == Names::Lasting) {
    f_.text.clear();
    f_.ends.clear();
    f_.plain = true;
  }
  void item(std::string_view key, const Cell& value);
  void text(std::string_view key, std::string_view value) {
    key_name(next(), key);
    put(value);
  }
  void figure(std::string_view key, double value, Cell::Kind kind) {
    key_name(next(), key);
    put_figure(value, kind);
  }
  // Cell COLUMN of row ROW (from 1) of list LIST.
  void list_text(std::string_view list, std::size_t row, std::string_view column, std::string_view value) {
    list_name(next(), list, row, column);
    put(value);
  }
  void list_figure(std::string_view list, std::size_t row, std::string_view column, double value, Cell::Kind kind) {
    list_name(next(), list, row, column);
    put_figure(value, kind);
  }
  void list_cell(std::string_view list, std::size_t row, std::string_view column, const Cell& value) {
    list_name(next(), list, row, column);
    put_cell(value);
  }
  // A short word of the program's own (a label, a unit), made plain and
  // padded once, so that a row copies it in one move.
  struct Word {
    char text[8]{};
    std::uint8_t size = 0;
    constexpr explicit Word(std::string_view w) : size(static_cast<std::uint8_t>(w.size())) {
      if (w.size() > sizeof text || !csv_plain(w)) throw std::invalid_argument("not a short plain word");
      for (std::size_t i = 0; i < w.size(); ++i) text[i] = w[i];
    }
    std::string_view view() const { return {text, size}; }
  };
  void list_word(std::string_view list, std::size_t row, std::string_view column, const Word& w) {
    list_name(next(), list, row, column);
    char* to = f_.text.room(sizeof w.text);
    std::memcpy(to, w.text, sizeof w.text);
    f_.text.end_at(to + w.size);
    end_value();
  }
  // Then warning_list: the texts joined by "; ".
  void warning(std::string_view text);
  // Ends the row: warning_list, and the strings a longer row left.
  void finish();

 private:
  // The place of the next column; a row longer than the last grows.
  std::size_t next() { return n_ < f_.count ? n_++ : grown(); }
  std::size_t grown();
  void reshaped();
  // The value of the column just named: a text, or a figure's digits.
  void put(std::string_view value) {
    f_.plain = f_.plain && csv_plain(value);
    f_.text.append(value);
    end_value();
  }
  void put_figure(double value, Cell::Kind kind);
  void put_cell(const Cell& value);
  void end_value() {
    f_.ends.push_back(f_.text.size());
    f_.text.push_back(',');
  }
  // Column `at` named so; made of lasting texts, the same name as last time
  // is known without a look at it.
  void key_name(std::size_t at, std::string_view key) {
    const FlatRow::NameSource source{lasting_ ? key.data() : nullptr, key.size()};
    if (!(source.key && f_.sources[at] == source)) name(at, source, {key});
  }
  void list_name(std::size_t at, std::string_view list, std::size_t row, std::string_view column) {
    const FlatRow::NameSource source{lasting_ ? list.data() : nullptr, list.size(), row, column.data(), column.size()};
    if (!(source.key && f_.sources[at] == source)) list_named(at, source, list, row, column);
  }
  void list_named(std::size_t at, FlatRow::NameSource source, std::string_view list, std::size_t row,
                  std::string_view column);
  void name(std::size_t at, FlatRow::NameSource source, std::initializer_list<std::string_view> pieces);
  FlatRow& f_;
  std::size_t n_ = 0;
  bool reshaped_ = false;
  bool lasting_;
  bool unsourced_ = false;  // a name without a lasting source was written
  std::string warnings_;
};

// A CSV field, quoted when it needs to be; its text made safe.
std::string csv_field(const std::string& s);

// Flushes `out` and raises FileError when anything written to it was lost.
void finish_output(std::ostream& out, const std::string& what = "standard output");

}  // namespace rfdesk
