// Sequential text files and the directory listing of the console.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "rf/console.h"
#include "rf/numeric.h"

namespace rf {

// The path of an existing file whose name matches `path` ignoring case (the
// console's file names have no case); nullopt when none.
std::optional<std::string> find_file_nocase(const std::string& path);

// A file opened for reading item by item. Missing file: error 53; a name
// that is empty before its extension: error 64.
class TextReader {
 public:
  explicit TextReader(const std::string& path);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // A text item: up to a comma or the line end, enclosing quotes removed.
  // Blanks before it are skipped; an empty line is an empty item.
  std::string read_text();
  // A number item, by the input rule; 0 when the item holds no number.
  Single read_number();
  bool at_end();  // nothing but blanks and line ends left (the reader skips them)

 private:
  std::string read_raw_item(bool& quoted);
  int peek();
  int get();
  std::FILE* f_ = nullptr;
};

// One field of a written line.
using FieldValue = std::variant<Single, std::string>;

// A file written line by line in field form. The text goes to a temporary
// file beside the target, renamed into place by commit(), so a failed write
// never leaves half a file or destroys the old one.
class TextWriter {
 public:
  // Error 64 for a name that is empty before its extension, 76 for a missing
  // folder, 75 when it cannot be created.
  explicit TextWriter(const std::string& path);
  ~TextWriter();                                 // without commit(): the target is untouched
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Quoted texts and plain-form numbers, comma separated, CR LF at the end.
  void write_fields(std::initializer_list<FieldValue> fields);
  void commit();

 private:
  std::string path_, temp_;
  std::FILE* f_ = nullptr;
};

struct ListingOptions {
  // When nothing matches: true shows an empty listing instead of error 53.
  bool allow_empty = false;
};

// Writes the directory listing for a wildcard pattern ("*.TUB", "DATA/*.DAT")
// from the cursor: the directory, the 18-character entries, the free bytes.
// No match: error 53; a missing directory: error 76.
void directory_listing(Console& con, std::string_view pattern, ListingOptions opt = {});

// The 18-character entry of a name ("A       .TUB      ").
std::string listing_entry(std::string_view name, bool is_dir);

// Whether a name matches a wildcard pattern (* and ?), ignoring case.
bool wildcard_match(std::string_view pattern, std::string_view name);

}  // namespace rf
