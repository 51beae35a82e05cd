// SPDX-License-Identifier: MIT
// The rows of a batch file: CSV records (RFC 4180 quoting), each of bounded
// length, so no input can make the reader take unbounded memory.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace rfdesk {

class CsvReader {
 public:
  // The longest record, quotes and line ends included.
  static constexpr std::size_t kMaxRow = 64 * 1024;

  // A UTF-8 byte-order mark at the start is skipped.
  explicit CsvReader(std::istream& in);
  // The next record's fields; false at the end of the input. Throws
  // std::length_error naming the line of a record over kMaxRow bytes.
  bool next(std::vector<std::string>& fields);
  // The line the last record started on (the first line is 1).
  std::size_t start_line() const { return start_line_; }

 private:
  int get();
  int peek();
  std::istream& in_;
  std::string pending_;
  std::size_t line_ = 0, start_line_ = 0;
};

}  // namespace rfdesk
