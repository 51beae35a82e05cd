// SPDX-License-Identifier: MIT
// The rows of a batch file: CSV records (RFC 4180 quoting), each of bounded
// length, so no input can make the reader take unbounded memory.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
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
  // The strings of `fields` are reused, so a steady file allocates nothing.
  bool next(std::vector<std::string>& fields);
  // The line the last record started on (the first line is 1).
  std::size_t start_line() const { return start_line_; }
  // Whether the next byte is already read: false when asking for it may wait
  // on a pipe.
  bool buffered() const;

 private:
  // Takes in what the stream holds (at least one byte, waiting for it only
  // when there is none); false at its end.
  bool refill();
  std::streambuf& in_;
  std::vector<char> buffer_;  // read ahead; at first, a partial byte-order mark
  std::size_t at_ = 0, end_ = 0;
  std::size_t line_ = 0, start_line_ = 0;
};

// A number as CLI11 reads it (strtold, to a double) where the text is
// plain: an optional sign, digits with at most three decimals, fifteen
// significant digits in all. False, with `value` untouched, for any other text.
bool plain_decimal(std::string_view text, double& value);

// Rows designed at a time by one thread, and the rows whose results fix the
// CSV columns before the first row is written.
inline constexpr std::size_t kBatchChunkRows = 256;
inline constexpr std::size_t kBatchLayoutRows = 1024;

}  // namespace rfdesk
