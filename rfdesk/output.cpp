// SPDX-License-Identifier: MIT
#include "output.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <nlohmann/json.hpp>

#include "commands.h"
#include "rf/model/notices.h"
#include "shortest_double.h"
#include "shortest_float.h"

namespace rfdesk {

std::string safe_text(std::string_view text) { return rf::escaped(text); }

void finish_output(std::ostream& out, const std::string& what) {
  errno = 0;
  out.flush();
  if (out) return;
  const int e = errno;
  throw FileError("cannot write " + what + (e != 0 ? std::string(": ") + std::strerror(e) : std::string()));
}

std::string unit_name(std::string_view u) { return std::string(unit_spelling(u)); }

std::string_view unit_spelling(std::string_view u) {
  while (!u.empty() && u.front() == ' ') u.remove_prefix(1);
  while (!u.empty() && u.back() == ' ') u.remove_suffix(1);
  if (u == "mW") return "mW";
  static constexpr std::pair<std::string_view, std::string_view> names[] = {
      {"NH", "nH"},    {"PF", "pF"},    {"UH", "uH"}, {"MH", "mH"},   {"UF", "uF"}, {"NF", "nF"},
      {"OHM", "ohm"},  {"OHMS", "ohm"}, {"MHZ", "MHz"}, {"DB", "dB"}, {"DEG", "deg"}};
  for (const auto& [screen, name] : names) {
    if (screen.size() != u.size()) continue;
    bool same = true;
    // ASCII only: every screen name is.
    for (std::size_t i = 0; i < u.size() && same; ++i)
      same = (u[i] >= 'a' && u[i] <= 'z' ? static_cast<char>(u[i] - 'a' + 'A') : u[i]) == screen[i];
    if (same) return name;
  }
  return u;
}

std::string with_leading_zero(std::string d) {
  if (!d.empty() && d[0] == '.') {
    d.insert(d.begin(), '0');
  } else if (d.size() > 1 && (d[0] == '-' || d[0] == '+') && d[1] == '.') {
    d.insert(d.begin() + 1, '0');
  }
  return d;
}

Cell number(std::string digits) {
  double v = 0;
  const char* b = digits.data();
  const char* e = b + digits.size();
  if (b != e && *b == '+') ++b;
  const auto [end, ec] = std::from_chars(b, e, v);
  if (b == e || ec != std::errc() || end != e) return text(std::move(digits));
  Cell c{with_leading_zero(std::move(digits)), v, 0, Cell::Kind::Double};
  return c;
}
Cell text(std::string t) { return {std::move(t), 0, 0, Cell::Kind::Text}; }
Cell single_figure(float v, std::string shown) {
  return {with_leading_zero(std::move(shown)), static_cast<double>(v), 0, Cell::Kind::Single};
}
Cell figure(double v, std::string shown) { return {with_leading_zero(std::move(shown)), v, 0, Cell::Kind::Double}; }
Cell impedance(double re, double im, std::string shown) { return {std::move(shown), re, im, Cell::Kind::Complex}; }

Cell fixed(double v, int decimals) {
  if (std::isinf(v)) return {v > 0 ? "inf" : "-inf", v, 0, Cell::Kind::Double};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (s.find_first_not_of("-0.") == std::string::npos) s = std::string(decimals ? "0." : "0") + std::string(decimals, '0');
  return {std::move(s), v, 0, Cell::Kind::Double};
}

namespace {

// The shortest text that reads back as the value, into `buf` (40 bytes at
// least); inf and nan spelt so. Returns its end.
char* shortest_into(char* buf, double v, Cell::Kind kind) {
  auto put = [&](std::string_view t) { return std::copy(t.begin(), t.end(), buf); };
  if (std::isnan(v)) return put("nan");
  if (std::isinf(v)) return put(v > 0 ? "inf" : "-inf");
  if (v == 0) return put("0");
  // The shortest digits, plain where a reader expects them (0.0001 and
  // 2500000, not 1e-04 and 2.5e+06), with an exponent beyond.
  const double a = std::fabs(v);
  const auto form = a >= 1e-5 && a < 1e15 ? std::chars_format::fixed : std::chars_format::general;
  if (kind == Cell::Kind::Single && form == std::chars_format::fixed)
    return shortest_fixed(buf, static_cast<float>(v));
  // A whole number below 1e15 (so below 2^53) has no shorter text than its digits.
  if (form == std::chars_format::fixed && v == std::trunc(v))
    return std::to_chars(buf, buf + 40, static_cast<std::int64_t>(v)).ptr;
  if (form == std::chars_format::fixed) return shortest_fixed(buf, v);
  return kind == Cell::Kind::Single ? std::to_chars(buf, buf + 40, static_cast<float>(v), form).ptr
                                    : std::to_chars(buf, buf + 40, v, form).ptr;
}

std::string shortest(double v, Cell::Kind kind) {
  char buf[40];
  return std::string(buf, shortest_into(buf, v, kind));
}

}  // namespace

double in_unit(double si, double scale) {
  const double v = si * scale;
  if (!std::isfinite(v) || v == 0) return v;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  double d = v;
  std::from_chars(buf, buf + std::strlen(buf), d);
  return d;
}

double short_double(float v) {
  if (!std::isfinite(v)) return v;
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  double d = 0;
  std::from_chars(buf, res.ptr, d);
  return d;
}

std::string full_text(const Cell& c) {
  switch (c.kind) {
    case Cell::Kind::Text:
      return c.text;
    case Cell::Kind::Single:
    case Cell::Kind::Double:
      return shortest(c.value, c.kind);
    case Cell::Kind::Complex:
      break;
  }
  return shortest(c.value, Cell::Kind::Double) + (c.im < 0 ? "" : "+") + shortest(c.im, Cell::Kind::Double) + "j";
}

void Report::add(std::string key, std::string label, Cell value, std::string unit) {
  // Room for a whole report at once, rather than its parts moved at each growth.
  if (parts.capacity() == 0) parts.reserve(32);
  parts.emplace_back(Item{std::move(key), std::move(label), std::move(value), std::move(unit), true, {}});
}
void Report::add_data(std::string key, Cell value, std::string unit) {
  if (parts.capacity() == 0) parts.reserve(32);
  parts.emplace_back(Item{std::move(key), std::string(), std::move(value), std::move(unit), false, {}});
}
void Report::add(List list) {
  if (parts.capacity() == 0) parts.reserve(32);
  parts.emplace_back(std::move(list));
}
void Report::warn(std::string about, std::string text) { warnings.push_back({std::move(about), std::move(text)}); }

namespace {

// A float goes through its shortest text, so that JSON's double prints the
// same short digits rather than the float's binary tail.
double json_value(double v, Cell::Kind kind) {
  return kind == Cell::Kind::Single ? short_double(static_cast<float>(v)) : v;
}

nlohmann::ordered_json json_of(const Cell& c) {
  if (c.kind == Cell::Kind::Text) return safe_text(c.text);
  if (c.kind == Cell::Kind::Complex) {
    nlohmann::ordered_json z = nlohmann::ordered_json::object();
    z["re"] = c.value == 0 ? 0.0 : c.value;
    z["im"] = c.im == 0 ? 0.0 : c.im;
    return z;
  }
  if (!std::isfinite(c.value)) return shortest(c.value, c.kind);
  if (c.value == 0) return 0.0;  // no -0
  return json_value(c.value, c.kind);
}

}  // namespace

void write_table(std::ostream& out, const Report& r) {
  std::size_t width = 0;
  for (const auto& p : r.parts)
    if (const Item* i = std::get_if<Item>(&p); i && i->in_table) width = std::max(width, i->label.size());
  for (const auto& p : r.parts) {
    if (const Item* i = std::get_if<Item>(&p)) {
      if (!i->in_table) continue;
      out << i->label << std::string(width - i->label.size(), ' ') << "  " << safe_text(i->value.text);
      if (!i->shown_unit.empty()) {
        out << ' ' << i->shown_unit;
      } else if (!i->unit.empty()) {
        out << ' ' << i->unit;
      }
      out << '\n';
      continue;
    }
    const List& l = std::get<List>(p);
    std::vector<std::size_t> w(l.columns.size());
    for (std::size_t c = 0; c < l.columns.size(); ++c) w[c] = l.columns[c].size();
    for (const auto& row : l.rows)
      for (std::size_t c = 0; c < row.size() && c < w.size(); ++c)
        w[c] = std::max(w[c], safe_text(row[c].text).size());
    out << '\n' << l.title << '\n';
    auto line = [&](auto&& get, std::size_t n) {
      std::string s;
      for (std::size_t c = 0; c < n; ++c) {
        const std::string t = get(c);
        const bool right = !l.rows.empty() && c < l.rows[0].size() && l.rows[0][c].numeric();
        const std::string pad(w[c] - t.size(), ' ');
        s += (c ? "  " : "  ") + (right ? pad + t : t + pad);
      }
      while (!s.empty() && s.back() == ' ') s.pop_back();
      out << s << '\n';
    };
    line([&](std::size_t c) { return l.columns[c]; }, l.columns.size());
    for (const auto& row : l.rows) line([&](std::size_t c) { return safe_text(row[c].text); }, row.size());
  }
  if (!r.warnings.empty()) out << '\n';
  for (const Warning& w : r.warnings) out << "WARNING  " << safe_text(w.text) << '\n';
}

namespace {

nlohmann::ordered_json json_report(const Report& r) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  nlohmann::ordered_json units = nlohmann::ordered_json::object(), shown = nlohmann::ordered_json::object();
  for (const auto& p : r.parts) {
    if (const Item* i = std::get_if<Item>(&p)) {
      j[i->key] = json_of(i->value);
      if (!i->unit.empty()) units[i->key] = i->unit;
      if (i->value.numeric() && i->in_table)
        shown[i->key] = safe_text(i->shown_unit.empty() ? i->value.text : i->value.text + " " + i->shown_unit);
      continue;
    }
    const List& l = std::get<List>(p);
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (const auto& row : l.rows) {
      nlohmann::ordered_json o = nlohmann::ordered_json::object();
      nlohmann::ordered_json row_shown = nlohmann::ordered_json::object();
      for (std::size_t c = 0; c < row.size() && c < l.columns.size(); ++c) {
        o[l.columns[c]] = json_of(row[c]);
        if (!l.bulky && row[c].numeric()) row_shown[l.columns[c]] = safe_text(row[c].text);
      }
      if (!l.bulky) o["shown"] = std::move(row_shown);
      a.push_back(std::move(o));
    }
    j[l.key] = std::move(a);
  }
  j["units"] = std::move(units);
  j["shown"] = std::move(shown);
  nlohmann::ordered_json w = nlohmann::ordered_json::array();
  for (const Warning& x : r.warnings) w.push_back({{"about", safe_text(x.about)}, {"text", safe_text(x.text)}});
  j["warning_list"] = std::move(w);
  return j;
}

}  // namespace

void write_json(std::ostream& out, const Report& r) { out << json_report(r).dump(2) << '\n'; }
void write_json_line(std::ostream& out, const Report& r) { out << json_report(r).dump() << '\n'; }

std::string csv_field(const std::string& text) {
  const std::string s = safe_text(text);
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char ch : s) {
    if (ch == '"') q += '"';
    q += ch;
  }
  return q + '"';
}

RowText& RowText::operator=(const RowText& o) {
  if (this == &o) return *this;
  clear();
  append(o.view());
  return *this;
}

void RowText::grow(std::size_t n) {
  const std::size_t capacity = std::max({capacity_ * 2, size_ + n, std::size_t{256}});
  auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_) std::memcpy(bigger.get(), data_.get(), size_);
  data_ = std::move(bigger);
  capacity_ = capacity;
}

std::vector<std::string> FlatRow::values() const {
  std::vector<std::string> all;
  all.reserve(ends.size());
  for (std::size_t k = 0; k < ends.size(); ++k) all.emplace_back(value(k));
  return all;
}

void FlatWriter::reshaped() {
  if (!std::exchange(reshaped_, true)) ++f_.shape;
}

std::size_t FlatWriter::grown() {
  reshaped();
  // A name a longer row left here comes back with its source.
  if (n_ == f_.names.size()) {
    f_.names.emplace_back();
    f_.sources.emplace_back();
  }
  f_.count = n_ + 1;
  return n_++;
}

// A name written only where it differs: rows of one shape leave it as it
// is, and are compared piece by piece, without joining the pieces.
void FlatWriter::name(std::size_t at, FlatRow::NameSource source, std::initializer_list<std::string_view> pieces) {
  FlatRow::NameSource& known = f_.sources[at];
  if (source.key && known == source) return;
  known = source;
  std::string& c = f_.names[at];
  std::size_t size = 0;
  bool same = true;
  for (const std::string_view p : pieces) {
    same = same && c.size() >= size + p.size() && std::string_view(c).substr(size, p.size()) == p;
    size += p.size();
  }
  if (same && c.size() == size) return;
  c.clear();
  c.reserve(size);
  for (const std::string_view p : pieces) c.append(p);
  reshaped();
}

void FlatWriter::list_named(std::size_t at, FlatRow::NameSource source, std::string_view list, std::size_t row,
                            std::string_view column) {
  char number[24];
  const char* end = std::to_chars(number, number + sizeof number, row).ptr;
  name(at, source, {list, ".", std::string_view(number, static_cast<std::size_t>(end - number)), ".", column});
}

// Digits are written where they stay, and are plain.
void FlatWriter::put_figure(double value, Cell::Kind kind) {
  f_.text.end_at(shortest_into(f_.text.room(40), value, kind));
  end_value();
}

void FlatWriter::put_cell(const Cell& value) {
  switch (value.kind) {
    case Cell::Kind::Text:
      return put(value.text);
    case Cell::Kind::Single:
    case Cell::Kind::Double:
      return put_figure(value.value, value.kind);
    case Cell::Kind::Complex:
      break;
  }
  char* e = shortest_into(f_.text.room(96), value.value, Cell::Kind::Double);
  if (!(value.im < 0)) *e++ = '+';
  e = shortest_into(e, value.im, Cell::Kind::Double);
  *e++ = 'j';
  f_.text.end_at(e);
  end_value();
}

void FlatWriter::item(std::string_view key, const Cell& value) {
  if (value.kind == Cell::Kind::Complex) {
    unsourced_ = true;
    std::size_t at = next();
    name(at, {}, {key, ".re"});
    put_figure(value.value, Cell::Kind::Double);
    at = next();
    name(at, {}, {key, ".im"});
    put_figure(value.im, Cell::Kind::Double);
    return;
  }
  key_name(next(), key);
  put_cell(value);
}

void FlatWriter::warning(std::string_view text) {
  if (!warnings_.empty()) warnings_ += "; ";
  warnings_ += text;
}

void FlatWriter::finish() {
  const std::size_t at = next();
  static constexpr std::string_view kWarnings = "warning_list";
  name(at, {kWarnings.data(), kWarnings.size()}, {kWarnings});
  put(warnings_);
  f_.lasting_names = lasting_ && !unsourced_;
  if (f_.count > n_) reshaped();
  f_.count = n_;
}

void flatten(const Report& r, FlatRow& f) {
  FlatWriter w(f);
  for (const auto& p : r.parts) {
    if (const Item* i = std::get_if<Item>(&p)) {
      w.item(i->key, i->value);
      continue;
    }
    const List& l = std::get<List>(p);
    if (l.bulky) continue;
    for (std::size_t k = 0; k < l.rows.size(); ++k)
      for (std::size_t c = 0; c < l.rows[k].size() && c < l.columns.size() && c < l.csv_columns; ++c)
        w.list_cell(l.key, k + 1, l.columns[c], l.rows[k][c]);
  }
  for (const Warning& x : r.warnings) w.warning(x.text);
  w.finish();
}

FlatRow flatten(const Report& r) {
  FlatRow f;
  flatten(r, f);
  return f;
}

namespace {

void csv_line(std::ostream& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) out << (i ? "," : "") << csv_field(fields[i]);
  out << '\n';
}

}  // namespace

void write_csv_rows(std::ostream& out, const List& l) {
  csv_line(out, l.columns);
  std::vector<std::string> v;
  for (const auto& row : l.rows) {
    v.clear();
    for (const Cell& c : row) v.push_back(full_text(c));
    csv_line(out, v);
  }
}

void write_csv(std::ostream& out, const Report& r) {
  for (const auto& p : r.parts)
    if (const List* l = std::get_if<List>(&p); l && l->bulky && l->whole) return write_csv_rows(out, *l);
  for (const auto& p : r.parts)
    if (const List* l = std::get_if<List>(&p); l && l->bulky && l->saved_to.empty())
      throw UsageError("--format csv writes the design's figures as one row; the sweep's rows need a file of "
                       "their own: add --sweep-csv FILE");
  const FlatRow f = flatten(r);
  csv_line(out, f.column_names());
  csv_line(out, f.values());
}

void write_json_error(std::ostream& out, int number, std::string_view text) {
  nlohmann::ordered_json j;
  j["error"] = {{"number", number}, {"text", safe_text(text)}};
  out << j.dump() << '\n';
}

void write_report(std::ostream& out, const Report& r, Format f) {
  switch (f) {
    case Format::Table:
      write_table(out, r);
      break;
    case Format::Json:
      write_json(out, r);
      break;
    case Format::Csv:
      write_csv(out, r);
      break;
  }
}

}  // namespace rfdesk
