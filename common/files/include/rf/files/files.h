// SPDX-License-Identifier: MIT
// Sequential text files: the whole of a file to read, items read one by one,
// and lines of fields written atomically. The listing is in listing.h.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "rf/model/numeric.h"

namespace rf {

class AtomicFile;

// The path of an existing file whose name matches `path` ignoring case (the
// console's file names have no case); nullopt when none.
std::optional<std::string> find_file_nocase(const std::string& path);

// The largest text file a reader takes unless it says otherwise.
inline constexpr std::size_t kMaxTextFile = 1 << 20;

// The whole of a file to read, which must be a regular file of at most
// max_bytes: opened without blocking, so a FIFO or a device named by mistake
// is refused (75) rather than waited on or read for ever. A missing file is
// 53, a missing folder 76.
std::string read_regular_file(const std::string& path, std::size_t max_bytes);

// What a reader does with a file over its bound.
enum class Oversize {
  Refused,     // error 75: the file is no file of its format
  FirstBytes,  // the first max_bytes are read, the rest is trailing text
};
std::string read_regular_file(const std::string& path, std::size_t max_bytes, Oversize oversize);

// A file read item by item; the file as read_regular_file takes it. A name
// that is empty before its extension: error 64.
class TextReader {
 public:
  explicit TextReader(const std::string& path, std::size_t max_bytes = kMaxTextFile,
                      Oversize oversize = Oversize::Refused);
  // Items read from a text in memory, as they would be from a file.
  static TextReader from_text(std::string text);
  TextReader(TextReader&&) = default;

  // A text item: up to a comma or the line end, enclosing quotes removed.
  // Blanks before it are skipped; an empty line is an empty item.
  std::string read_text();
  // A number item, by the input rule; 0 when the item holds no number.
  Single read_number();
  bool at_end();  // nothing but blanks and line ends left (the reader skips them)

 private:
  TextReader() = default;
  std::string read_raw_item(bool& quoted);
  int peek();
  int get();
  std::string text_;
  std::size_t at_ = 0;
};

// One field of a written line.
using FieldValue = std::variant<Single, std::string>;

// A file written line by line in field form, through an AtomicFile: a failed
// write never leaves half a file or destroys the old one.
class TextWriter {
 public:
  // Error 64 for a name that is empty before its extension, 76 for a missing
  // folder, 75 when it cannot be created (a FileWriteError past the name checks).
  explicit TextWriter(const std::string& path);
  ~TextWriter();                                 // without commit(): the target is untouched
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Quoted texts and plain-form numbers, comma separated, CR LF at the end.
  void write_fields(std::initializer_list<FieldValue> fields);
  void commit();

 private:
  std::unique_ptr<AtomicFile> file_;
};

}  // namespace rf
