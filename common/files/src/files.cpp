#include "rf/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "rf/model/cp437.h"
#include "rf/model/format.h"

namespace fs = std::filesystem;

namespace rf {

namespace {

constexpr int kEof = -1;
constexpr int kCtrlZ = 26;                // the console's end-of-file mark
constexpr std::size_t kMaxItem = 32767;   // longest text the console holds

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool equal_nocase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

// Splits "DIR/NAME" into its folder ("" for the current one) and name.
std::pair<std::string, std::string> split_path(std::string_view path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return {std::string(), std::string(path)};
  return {std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1))};
}

int error_for_errno(int e, int fallback) {
  switch (e) {
    case ENOENT:
    case ENOTDIR: return err::path_not_found;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return err::path_file_access_error;
    case ENAMETOOLONG: return err::bad_file_name;
    case ENOSPC: return 61;  // disk full
    default: return fallback;
  }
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

std::optional<std::string> find_file_nocase(const std::string& path) {
  std::error_code ec;
  if (path.empty()) return std::nullopt;
  if (fs::exists(path, ec)) return path;
  const auto [dir, name] = split_path(path);
  const fs::path folder = dir.empty() ? fs::path(".") : fs::path(dir);
  fs::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (equal_nocase(entry, name)) return dir + entry;
  }
  return std::nullopt;
}

// ---- reading ---------------------------------------------------------------

std::string read_regular_file(const std::string& path, std::size_t max_bytes) {
  const auto found = find_file_nocase(path);
  if (!found) {
    // A folder in the name that does not exist is a path error, not a missing file.
    const auto [dir, name] = split_path(path);
    std::error_code ec;
    if (!dir.empty() && !find_file_nocase(dir.substr(0, dir.size() - 1)) && !fs::is_directory(dir, ec))
      raise_error(err::path_not_found);
    raise_error(err::file_not_found);
  }
  const int fd = ::open(found->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) raise_error(errno == ENOENT ? err::file_not_found : error_for_errno(errno, err::path_file_access_error));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
    ::close(fd);
    raise_error(err::path_file_access_error);
  }
  std::string bytes;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      raise_error(error_for_errno(e, err::device_io_error));
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    // A file that grows while it is read is no file of its format either.
    if (bytes.size() > max_bytes) {
      ::close(fd);
      raise_error(err::path_file_access_error);
    }
  }
  ::close(fd);
  return bytes;
}

// The programs hold names as code page 437 text; the file system holds UTF-8.
std::string fs_name(std::string_view cp437_name) { return cp437_to_utf8(cp437_name); }

TextReader::TextReader(const std::string& cp437_path, std::size_t max_bytes) {
  const std::string path = fs_name(cp437_path);
  // No name before the extension is no name at all, as for writing: an empty
  // typed name must not open the hidden file ".TUB".
  if (const auto name = split_path(path).second; name.empty() || name.front() == '.')
    raise_error(err::bad_file_name);
  text_ = read_regular_file(path, max_bytes);
}

TextReader TextReader::from_text(std::string text) {
  TextReader r;
  r.text_ = std::move(text);
  return r;
}

int TextReader::get() {
  if (at_ >= text_.size()) return kEof;
  const int c = static_cast<unsigned char>(text_[at_++]);
  if (c == kCtrlZ) {
    at_ = text_.size();
    return kEof;
  }
  return c;
}

int TextReader::peek() {
  if (at_ >= text_.size()) return kEof;
  const int c = static_cast<unsigned char>(text_[at_]);
  return c == kCtrlZ ? kEof : c;
}

bool TextReader::at_end() {
  for (;;) {
    const int c = peek();
    if (c == kEof) return true;
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    get();
  }
}

std::string TextReader::read_raw_item(bool& quoted) {
  // Blanks before an item are skipped, line ends are not: an empty line is an
  // empty item. Only the end of the file itself is past the end.
  for (int c = peek(); c == ' ' || c == '\t'; c = peek()) get();
  if (peek() == kEof) raise_error(err::input_past_end);
  std::string item;
  quoted = false;
  auto keep = [&item](int c) {
    if (item.size() < kMaxItem) item.push_back(static_cast<char>(c));
  };
  if (peek() == '"') {
    quoted = true;
    get();
    for (int c = get(); c != kEof && c != '"'; c = get()) {
      if (c == '\r' || c == '\n') break;  // an unclosed quote ends with its line
      keep(c);
    }
  }
  // Up to the delimiter; after a quoted text anything before it is dropped.
  for (int c = peek(); c != kEof; c = peek()) {
    if (c == ',') {
      get();
      break;
    }
    if (c == '\r' || c == '\n') {
      get();
      if (c == '\r' && peek() == '\n') get();
      break;
    }
    get();
    if (!quoted) keep(c);
  }
  if (!quoted) {
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
  }
  return item;
}

std::string TextReader::read_text() {
  bool quoted = false;
  return read_raw_item(quoted);
}

Single TextReader::read_number() {
  bool quoted = false;
  const std::string item = read_raw_item(quoted);
  const double v = parse_item_number(item);
  return Single(v);
}

// ---- writing ---------------------------------------------------------------

namespace {

// The file a name stands for once symbolic links are followed, so that
// writing through a link replaces the file it points to (and the link
// stays). A dangling link names the file it would create.
std::string final_target(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::error_code ec;
    const fs::path link = fs::read_symlink(at, ec);
    if (ec) return at;
    at = link.is_absolute() ? link.string() : (fs::path(at).parent_path() / link).string();
  }
  raise_error(err::path_file_access_error);  // a loop of links
}

mode_t current_umask() {
  const mode_t m = ::umask(022);
  ::umask(m);
  return m;
}

}  // namespace

TextWriter::TextWriter(const std::string& cp437_path) {
  const std::string path = fs_name(cp437_path);
  const auto [typed_dir, typed_name] = split_path(path);
  // A name with nothing before its extension (".DAT") is no file name the
  // programs mean to write: on this file system it would be a hidden file.
  if (typed_name.empty() || typed_name.front() == '.') raise_error(err::bad_file_name);
  std::error_code ec;
  if (!typed_dir.empty() && !fs::is_directory(typed_dir, ec)) raise_error(err::path_not_found);
  path_ = final_target(path);
  const auto [dir, name] = split_path(path_);
  if (!dir.empty() && !fs::is_directory(dir, ec)) raise_error(err::path_not_found);
  struct stat old {};
  const bool replacing = ::stat(path_.c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) raise_error(err::path_file_access_error);
  std::string tmpl = dir + "." + name + ".XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  const int fd = ::mkstemp(buf.data());
  if (fd < 0) raise_error(error_for_errno(errno, err::path_file_access_error));
  temp_ = buf.data();
  // The temporary file becomes the file: a new one gets what the umask
  // allows, a replaced one keeps its mode (and its group where we may).
  if (replacing) {
    if (old.st_gid != ::getgid()) (void)!::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    ::fchmod(fd, 0666 & ~current_umask());
  }
  f_ = ::fdopen(fd, "wb");
  if (!f_) {
    ::close(fd);
    ::unlink(temp_.c_str());
    raise_error(err::path_file_access_error);
  }
}

TextWriter::~TextWriter() {
  if (f_) {
    std::fclose(f_);
    ::unlink(temp_.c_str());
  }
}

void TextWriter::write_fields(std::initializer_list<FieldValue> fields) {
  std::string line;
  bool first = true;
  for (const auto& f : fields) {
    if (!first) line.push_back(',');
    first = false;
    if (const Single* v = std::get_if<Single>(&f)) {
      line += plain_field(*v);
    } else {
      line += '"' + std::get<std::string>(f) + '"';
    }
  }
  line += "\r\n";
  if (!f_ || std::fwrite(line.data(), 1, line.size(), f_) != line.size())
    raise_error(error_for_errno(errno, err::device_io_error));
}

void TextWriter::commit() {
  if (!f_) return;
  const bool ok = std::fflush(f_) == 0 && ::fsync(::fileno(f_)) == 0;
  const int e = errno;
  std::fclose(f_);
  f_ = nullptr;
  if (!ok || std::rename(temp_.c_str(), path_.c_str()) != 0) {
    const int e2 = ok ? errno : e;
    ::unlink(temp_.c_str());
    raise_error(error_for_errno(e2, err::device_io_error));
  }
}

// ---- directory listing -----------------------------------------------------

std::string listing_entry(std::string_view name, bool is_dir) {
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
  fit(base, 8);
  fit(ext, 4);
  return base + ext + (is_dir ? "<DIR> " : "      ");
}

void directory_listing(Console& con, std::string_view pattern, ListingOptions opt) {
  const auto [dir, mask] = split_path(pattern);
  const fs::path folder = dir.empty() ? fs::path(".") : fs::path(fs_name(dir));
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) raise_error(err::path_not_found);

  struct Entry {
    std::string name;
    bool is_dir;
  };
  std::vector<Entry> entries;
  fs::directory_iterator it(folder, ec), end;
  if (ec) raise_error(err::path_file_access_error);
  for (; !ec && it != end; it.increment(ec)) {
    // Matched, sorted and shown as the code page 437 text the screen holds.
    const std::string name = utf8_to_cp437(it->path().filename().string());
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
  std::string title = utf8_to_cp437(shown.string());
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
