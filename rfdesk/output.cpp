// SPDX-License-Identifier: MIT
#include "output.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "rf/model/notices.h"

namespace rfdesk {

std::string safe_text(std::string_view text) { return rf::escaped(text); }

void finish_output(std::ostream& out, const std::string& what) {
  errno = 0;
  out.flush();
  if (out) return;
  const int e = errno;
  throw FileError("cannot write " + what + (e != 0 ? std::string(": ") + std::strerror(e) : std::string()));
}

Cell number(std::string digits) { return {std::move(digits), true}; }
Cell text(std::string t) { return {std::move(t), false}; }

Cell fixed(double v, int decimals) {
  if (std::isinf(v)) return {v > 0 ? "inf" : "-inf", false};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (s.find_first_not_of("-0.") == std::string::npos) s = std::string(decimals ? "0." : "0") + std::string(decimals, '0');
  return {s, true};
}

void Report::add(std::string key, std::string label, Cell value, std::string unit) {
  // Room for a whole report at once, rather than its parts moved at each growth.
  if (parts.capacity() == 0) parts.reserve(32);
  parts.emplace_back(Item{std::move(key), std::move(label), std::move(value), std::move(unit)});
}
void Report::add(List list) {
  if (parts.capacity() == 0) parts.reserve(32);
  parts.emplace_back(std::move(list));
}

namespace {

nlohmann::ordered_json json_of(const Cell& c) {
  if (!c.numeric) return safe_text(c.text);
  char* end = nullptr;
  const double v = std::strtod(c.text.c_str(), &end);
  if (end == c.text.c_str() || *end != '\0') return safe_text(c.text);
  return v;
}

}  // namespace

void write_table(std::ostream& out, const Report& r) {
  std::size_t width = 0;
  for (const auto& p : r.parts)
    if (const Item* i = std::get_if<Item>(&p)) width = std::max(width, i->label.size());
  for (const auto& p : r.parts) {
    if (const Item* i = std::get_if<Item>(&p)) {
      out << i->label << std::string(width - i->label.size(), ' ') << "  " << safe_text(i->value.text);
      if (!i->unit.empty()) out << ' ' << i->unit;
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
        const bool right = !l.rows.empty() && c < l.rows[0].size() && l.rows[0][c].numeric;
        const std::string pad(w[c] - t.size(), ' ');
        s += (c ? "  " : "  ") + (right ? pad + t : t + pad);
      }
      while (!s.empty() && s.back() == ' ') s.pop_back();
      out << s << '\n';
    };
    line([&](std::size_t c) { return l.columns[c]; }, l.columns.size());
    for (const auto& row : l.rows) line([&](std::size_t c) { return safe_text(row[c].text); }, row.size());
  }
}

namespace {

nlohmann::ordered_json json_report(const Report& r) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& p : r.parts) {
    if (const Item* i = std::get_if<Item>(&p)) {
      j[i->key] = json_of(i->value);
      continue;
    }
    const List& l = std::get<List>(p);
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (const auto& row : l.rows) {
      nlohmann::ordered_json o = nlohmann::ordered_json::object();
      for (std::size_t c = 0; c < row.size() && c < l.columns.size(); ++c) o[l.columns[c]] = json_of(row[c]);
      a.push_back(std::move(o));
    }
    j[l.key] = std::move(a);
  }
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

void flatten(const Report& r, FlatRow& f) {
  std::size_t n = 0;
  auto next = [&]() -> std::size_t {
    if (n == f.columns.size()) {
      f.columns.emplace_back();
      f.values.emplace_back();
    }
    return n++;
  };
  for (const auto& p : r.parts) {
    if (const Item* i = std::get_if<Item>(&p)) {
      const std::size_t k = next();
      f.columns[k].assign(i->key);
      f.values[k].assign(i->value.text);
      continue;
    }
    const List& l = std::get<List>(p);
    if (l.bulky) continue;
    for (std::size_t row = 0; row < l.rows.size(); ++row)
      for (std::size_t c = 0; c < l.rows[row].size() && c < l.columns.size(); ++c) {
        const std::size_t k = next();
        std::string& name = f.columns[k];
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, row + 1).ptr;
        name.assign(l.key).append(1, '.').append(digits, end).append(1, '.').append(l.columns[c]);
        f.values[k].assign(l.rows[row][c].text);
      }
  }
  f.columns.resize(n);
  f.values.resize(n);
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

void write_csv(std::ostream& out, const Report& r) {
  bool bulky = false;
  for (const auto& p : r.parts)
    if (const List* l = std::get_if<List>(&p); l && l->bulky) {
      if (!bulky) csv_line(out, l->columns);
      bulky = true;
      for (const auto& row : l->rows) {
        std::vector<std::string> v;
        for (const Cell& c : row) v.push_back(c.text);
        csv_line(out, v);
      }
    }
  if (bulky) return;
  const FlatRow f = flatten(r);
  csv_line(out, f.columns);
  csv_line(out, f.values);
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
