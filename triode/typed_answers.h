// SPDX-License-Identifier: MIT
// A design's answers typed ahead as keys, taken by the program's own rules
// for each kind of question, without a screen: the numeric field of the
// dialogue, its choice screens, and the console's line entry of the network
// page's items and the new FO.
#pragma once

#include <string_view>
#include <vector>

#include "triode/design.h"

namespace triode {

// Where the program would wait for a key and none is left.
struct KeysEnded {};

class TypedKeys {
 public:
  explicit TypedKeys(std::vector<int> keys) : keys_(std::move(keys)) {}
  int next() {
    if (at_ >= keys_.size()) throw KeysEnded{};
    return keys_[at_++];
  }

 private:
  std::vector<int> keys_;
  std::size_t at_ = 0;
};

// The numeric field: 0-9 - . = E, at most 14 of them; Enter takes a value other
// than 0 (a 0 is cleared and the field goes on); Backspace clears; Esc throws
// GoToMenu.
Single field_answer(TypedKeys& keys);
// A choice screen: the first of `choices` typed (upper-cased); Esc throws GoToMenu.
int choice_answer(TypedKeys& keys, std::string_view choices);
// What a line entry shows as it goes: each character taken, each one wiped
// (Backspace, Esc), the end of the line, and the text asking again.
class LineEcho {
 public:
  virtual ~LineEcho() = default;
  virtual void typed(char ch) = 0;
  virtual void wiped() = 0;
  virtual void line_ended() = 0;
  virtual void asked_again() = 0;
};

// A line entry read as a number: printable characters, at most 255; a text
// that is no number is asked again ("Redo from start").
Single line_answer(TypedKeys& keys, LineEcho* echo = nullptr);

// The design dialogue of `d.mode` answered from `keys`: the values it sets,
// in its order, with the new design's defaults.
void answer_dialogue(TypedKeys& keys, Design& d, const TubeData& tube);

}  // namespace triode
