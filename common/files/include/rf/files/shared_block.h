// SPDX-License-Identifier: MIT
// The 362-byte block that crosses a chain between the main program and the
// programs it starts. Reals are 4-byte single-precision values (little
// endian); a text field is a 4-byte reference into the texts that travel with
// the block. Bytes nobody here knows about are carried through untouched.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "rf/model/numeric.h"

namespace rf {

class SharedBlock {
 public:
  static constexpr std::size_t kSize = 362;

  // Field positions.
  static constexpr std::size_t file_name = 12;      // text: last device file name, no prefix, no ".DAT"
  static constexpr std::size_t mode_code = 24;      // text: "N5" / "N6" let a numeric field accept 0
  static constexpr std::size_t part_number = 28;    // text: last part number, upper case
  static constexpr std::size_t frequency = 132;     // single: operating frequency, MHz
  static constexpr std::size_t vds = 136;           // single: operating VDS or VCE, V
  static constexpr std::size_t breakdown = 340;     // single: reverse breakdown voltage, V
  static constexpr std::size_t return_status = 348; // single: 1 file written, 2 left from the start

  // An empty block: every byte 0, every text empty.
  SharedBlock() = default;

  // The text a 4-byte reference at `pos` names; empty when it names none.
  std::string text(std::size_t pos) const;
  // Keeps the reference at `pos` when it already names a text, else gives the
  // field a new one; other texts are left alone.
  void set_text(std::size_t pos, std::string value);

  Single single(std::size_t pos) const;
  void set_single(std::size_t pos, Single value);

  std::uint32_t word(std::size_t pos) const;
  void set_word(std::size_t pos, std::uint32_t value);

  std::array<std::uint8_t, kSize>& bytes() { return bytes_; }
  const std::array<std::uint8_t, kSize>& bytes() const { return bytes_; }
  // The texts by reference, for passing on and for tests.
  const std::map<std::uint32_t, std::string>& texts() const { return texts_; }
  std::map<std::uint32_t, std::string>& texts() { return texts_; }

  friend bool operator==(const SharedBlock&, const SharedBlock&) = default;

 private:
  std::array<std::uint8_t, kSize> bytes_{};
  std::map<std::uint32_t, std::string> texts_;
};

// Limits of an encoded block, so a damaged hand-over file cannot make a
// program take unbounded memory.
inline constexpr std::size_t kMaxBlockTexts = 1024;
inline constexpr std::size_t kMaxBlockTextLength = 32767;
inline constexpr std::size_t kMaxBlockFile = 1 << 20;

// The hand-over form: "RFBLOCK1", the 362 bytes, a 4-byte text count, then
// per text, in ascending order of reference, its reference, its length (4
// bytes each, little endian) and its characters.
std::string encode_shared_block(const SharedBlock& block);
// nullopt for anything that is not exactly such a form (or exceeds the limits).
std::optional<SharedBlock> decode_shared_block(std::string_view data);

// Where the block is handed over: $RFDESK_BLOCK, or ".rfdesk-block" in the
// working folder.
std::string shared_block_path();

// The block a program starts with, and whether a program handed it over
// (rather than there being none, or a damaged one).
struct TakenBlock {
  SharedBlock block;
  bool handed_over = false;
};

// Takes over the block the previous program left and removes the hand-over
// file, so a program started later by hand starts with an empty block (as it
// does when there is no file or the file is damaged).
TakenBlock take_shared_block();

// Gives the running session a hand-over file of its own, so two sessions in
// one folder never take each other's block: unless RFDESK_BLOCK is already
// set, it becomes ".rfdesk-block-PID" in the working folder, and the
// programs the session chains to inherit it. The main program calls this
// once its own block is taken.
void begin_hand_over_session();

// Writes the block for the next program: a temporary file in the same folder,
// renamed into place. Raises the file errors when it cannot.
void hand_over_shared_block(const SharedBlock& block);

}  // namespace rf
