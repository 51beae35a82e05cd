// SPDX-License-Identifier: MIT
#include "rf/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "rf/files/atomic_file.h"
#include "rf/files/file_names.h"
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

}  // namespace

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
  return read_regular_file(path, max_bytes, Oversize::Refused);
}

std::string read_regular_file(const std::string& path, std::size_t max_bytes, Oversize oversize) {
  const bool refuse = oversize == Oversize::Refused;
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
  if (fd < 0) raise_error(errno == ENOENT ? err::file_not_found : file_error_number(errno, err::path_file_access_error));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      (refuse && static_cast<std::uintmax_t>(st.st_size) > max_bytes)) {
    ::close(fd);
    raise_error(err::path_file_access_error);
  }
  std::string bytes;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, max_bytes + 1 - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      raise_error(file_error_number(e, err::device_io_error));
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    // A file that grows while it is read is no file of its format either.
    if (bytes.size() > max_bytes) {
      ::close(fd);
      if (!refuse) {
        bytes.resize(max_bytes);
        return bytes;
      }
      raise_error(err::path_file_access_error);
    }
  }
  ::close(fd);
  return bytes;
}

// The programs hold names as code page 437 text, escapes included; the file
// system holds UTF-8. A text that is no shown name is a bad file name.
std::string fs_name(std::string_view cp437_name) {
  auto name = file_system_name(cp437_name);
  if (!name) raise_error(err::bad_file_name);
  return *name;
}

TextReader::TextReader(const std::string& cp437_path, std::size_t max_bytes, Oversize oversize) {
  const std::string path = fs_name(cp437_path);
  // No name before the extension is no name at all, as for writing: an empty
  // typed name must not open the hidden file ".TUB".
  if (const auto name = split_path(path).second; name.empty() || name.front() == '.')
    raise_error(err::bad_file_name);
  text_ = read_regular_file(path, max_bytes, oversize);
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

TextWriter::TextWriter(const std::string& cp437_path) {
  const std::string path = fs_name(cp437_path);
  const auto [typed_dir, typed_name] = split_path(path);
  // A name with nothing before its extension (".DAT") is no file name the
  // programs mean to write: on this file system it would be a hidden file.
  if (typed_name.empty() || typed_name.front() == '.') raise_error(err::bad_file_name);
  std::error_code ec;
  if (!typed_dir.empty() && !fs::is_directory(typed_dir, ec)) raise_error(err::path_not_found);
  file_ = std::make_unique<AtomicFile>(path);
}

TextWriter::~TextWriter() = default;

void TextWriter::write_fields(std::initializer_list<FieldValue> fields) {
  if (!file_) raise_error(err::device_io_error);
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
  file_->write(line);
}

void TextWriter::commit() {
  if (!file_) return;
  const auto file = std::move(file_);
  file->commit();
}

}  // namespace rf
