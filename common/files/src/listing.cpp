// SPDX-License-Identifier: MIT
#include "rf/files/listing.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "rf/files/file_names.h"

namespace fs = std::filesystem;

namespace rf {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Splits "DIR/NAME" into its folder ("" for the current one) and name.
std::pair<std::string, std::string> split_path(std::string_view path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return {std::string(), std::string(path)};
  return {std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1))};
}

}  // namespace

bool wildcard_match(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    // A star is a wildcard even where the name holds a star itself.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// ---- directory listing -----------------------------------------------------

std::string listing_entry(std::string_view name, bool is_dir) {
  // A name with escapes is only of use typed whole: where it does not fit its
  // parts it takes the cell's blanks as well, one kept before the next entry.
  const bool escaped = name.find('\\') != std::string_view::npos;
  const std::string whole = std::string(name) + (is_dir ? " <DIR>" : "");
  std::string base(name), ext;
  const auto dot = name.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) {
    base = std::string(name.substr(0, dot));
    ext = std::string(name.substr(dot));
  }
  // Every entry keeps its 18-character cell: a longer part is cut, and "~"
  // shows where, so the next entry stays in its column.
  const auto fit = [](std::string& part, std::size_t width) {
    if (part.size() > width) part = part.substr(0, width - 1) + '~';
    part.resize(width, ' ');
  };
  if (escaped && (base.size() > 8 || ext.size() > 4) && whole.size() < 18) return whole + std::string(18 - whole.size(), ' ');
  fit(base, 8);
  fit(ext, 4);
  return base + ext + (is_dir ? "<DIR> " : "      ");
}

void directory_listing(Console& con, std::string_view pattern, ListingOptions opt) {
  const auto [dir, mask] = split_path(pattern);
  const fs::path folder = dir.empty() ? fs::path(".") : fs::path(file_system_name(dir).value_or(""));
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) raise_error(err::path_not_found);

  struct Entry {
    std::string name;
    bool is_dir;
  };
  std::vector<Entry> entries;
  fs::directory_iterator it(folder, ec), end;
  if (ec) raise_error(err::path_file_access_error);
  for (; !ec && it != end; it.increment(ec)) {
    // Matched, sorted and shown as the code page 437 text the screen holds,
    // which is also what the user types to reach the file.
    const std::string name = shown_file_name(it->path().filename().string());
    if (!wildcard_match(mask, name)) continue;
    std::error_code ec2;
    entries.push_back({name, it->is_directory(ec2)});
  }
  if (entries.empty() && !opt.allow_empty) raise_error(err::file_not_found);
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                        [](char x, char y) { return lower(x) < lower(y); });
  });

  const fs::path shown = fs::absolute(folder, ec).lexically_normal();
  std::string title = shown_file_name(shown.string());
  if (title.size() > 1 && title.back() == '/') title.pop_back();
  con.print_line(title);
  for (const auto& e : entries) {
    const std::string text = listing_entry(e.name, e.is_dir);
    if (con.screen().col > 1 && con.screen().col + static_cast<int>(text.size()) - 1 > kCols) con.line_end();
    con.print(text);
  }
  if (con.screen().col > 1) con.line_end();

  struct statvfs st {};
  unsigned long long free_bytes = 0;
  if (::statvfs(folder.c_str(), &st) == 0)
    free_bytes = static_cast<unsigned long long>(st.f_bavail) * st.f_frsize;
  con.print_line(" " + std::to_string(free_bytes) + " Bytes free");
}

}  // namespace rf
