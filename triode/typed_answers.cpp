// SPDX-License-Identifier: MIT
#include "triode/typed_answers.h"

#include <string>

#include "rf/model/console.h"
#include "rf/model/format.h"
#include "triode/numeric_field.h"

namespace triode {

namespace {

// Turns a queue of typed keys into the answers of a design without a screen. Each answer function
// takes keys from the shared TypedKeys until its own rule accepts one answer, and the next
// question goes on from the key after that. answer_dialogue puts the questions in the order set by
// the mode. Running out of keys throws KeysEnded through all of them.
constexpr std::size_t kFieldWidth = 14;
constexpr std::size_t kMaxLine = 255;

// Only the capital E counts: field_answer does not upper-case its keys, so a typed 'e' is ignored.
bool field_character(int k) {
  return (k >= '0' && k <= '9') || k == '-' || k == '.' || k == '=' || k == 'E';
}

}  // namespace

Single field_answer(TypedKeys& keys) {
  std::string text;
  Single value = 0;
  for (;;) {
    const int k = keys.next();
    if (k == rf::key::backspace) {
      text.clear();
      value = 0;
    } else if (k == rf::key::enter) {
      // The keys 0, Enter, 5, Enter therefore give 5: the first Enter only empties the text.
      if (value != rf::Num(0)) return value;
      text.clear();
    } else if (k == rf::key::escape) {
      throw GoToMenu{};
    } else if (field_character(k) && text.size() < kFieldWidth) {
      text.push_back(static_cast<char>(k));
      // The whole text is converted again after each character, so Enter finds the value ready.
      value = Single(rf::text_to_number(text));
    }
  }
}

int choice_answer(TypedKeys& keys, std::string_view choices) {
  for (;;) {
    const int k = rf::upper_key(keys.next());
    if (k == rf::key::escape) throw GoToMenu{};
    // The range test must precede the cast: a code such as 321 would otherwise be cut down to 65,
    // 'A'.
    if (k > 0 && k < 256 && choices.find(static_cast<char>(k)) != std::string_view::npos) return k;
  }
}

Single line_answer(TypedKeys& keys, LineEcho* echo) {
  for (;;) {
    std::string text;
    for (int k = keys.next(); k != rf::key::enter; k = keys.next()) {
      if (k == rf::key::backspace || k == rf::key::escape) {
        // Backspace wipes one character, Escape the whole line.
        while (!text.empty()) {
          text.pop_back();
          if (echo) echo->wiped();
          if (k == rf::key::backspace) break;
        }
      } else if (k >= 32 && k <= 255 && text.size() < kMaxLine) {
        text.push_back(static_cast<char>(k));
        if (echo) echo->typed(static_cast<char>(k));
      }
    }
    if (echo) echo->line_ended();
    if (const auto v = rf::parse_typed_number(text)) return Single(*v);
    if (echo) echo->asked_again();
  }
}

void answer_dialogue(TypedKeys& keys, Design& d, const TubeData& tube) {
  const Mode mode = d.mode;
  d.VDC = 0;
  d.VBmax = 0;
  d.VDC = field_answer(keys);
  if (mode != Mode::W) d.VBmin = field_answer(keys);
  if (mode == Mode::Z) d.PO = field_answer(keys);
  if (mode == Mode::WW || mode == Mode::W) d.IBdc = field_answer(keys);
  switch (choice_answer(keys, "CB12U")) {
    case 'C': d.class_code = OperatingClass::C; break;
    case 'B': d.class_code = OperatingClass::B; break;
    case '1': d.class_code = OperatingClass::AB1; break;
    case '2': d.class_code = OperatingClass::AB2; break;
    default: d.class_code = OperatingClass::User; break;
  }
  if (d.class_code == OperatingClass::User) {
    if (choice_answer(keys, "AB") == 'A') {
      d.user_choice = UserGiven::Angle;
      // The angle is typed in degrees and kept in radians: 90 becomes about 1.5708.
      d.THETA = rf::Num(field_answer(keys)) / kDegreesPerRadian;
    } else {
      d.user_choice = UserGiven::Bias;
      d.VBUSER = field_answer(keys);
    }
  }
  d.NT = field_answer(keys);
  // Both totals use the NT just answered, so they must follow that question.
  d.CKGT = rf::Num(tube.c_kg) * d.NT;
  d.CPGT = rf::Num(tube.c_pg) * d.NT;
  if (mode != Mode::Z) d.RL = field_answer(keys);
  d.FO = field_answer(keys);
  new_design_defaults(d);
}

}  // namespace triode
