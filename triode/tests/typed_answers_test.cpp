// SPDX-License-Identifier: MIT
// The rules rfdesk takes typed answers by, against the screens that take the
// same keys: the numeric field, the console's line entry, the whole dialogue.
#include "triode/typed_answers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "rf/headless/headless.h"
#include "triode/design_dialogue.h"
#include "triode/numeric_field.h"
#include "ui_test_support.h"

namespace {

using namespace triode_test;
using rf::key::backspace;
using rf::key::enter;

// The value a reader takes, nullopt when it is still waiting at the end of the keys.
template <typename Read>
std::optional<float> on_screen(const Keys& keys, Read read) {
  rf::HeadlessBackend b;
  for (int k : keys) b.push_key(k);
  rf::Console con{b};
  try {
    return read(con).value();
  } catch (const rf::ScriptEnded&) {
    return std::nullopt;
  }
}

template <typename Take>
std::optional<float> typed_ahead(const Keys& keys, Take take) {
  triode::TypedKeys t(std::vector<int>(keys.begin(), keys.end()));
  try {
    return take(t).value();
  } catch (const triode::KeysEnded&) {
    return std::nullopt;
  }
}

Keys keys(std::string_view text, std::initializer_list<int> then = {enter}) {
  Keys k;
  type(k, text);
  k.insert(k.end(), then);
  return k;
}

// Escape is left out: the console reads it as the start of a key sequence,
// and no typed answer holds one (rfdesk refuses it as no number).
TEST(TypedAnswers, TakeTheKeysAsTheScreensDo) {
  const Keys cases[] = {
      keys("3600"),          keys("+2"),       keys("3000D0"),       keys("1E3"),
      keys("0"),             keys("0", {enter, '5', enter}),        keys("12345678901234567"),
      keys("0.0000000000001"), keys("7", {backspace, '8', enter}),   keys("1E-3"),
      keys("-5"),            keys("=7"),       keys("1.2.3"),        keys(" 12"),
      keys("abc", {enter, '4', enter}),
      keys("5"),  // no Enter: still waiting
  };
  for (const Keys& k : cases) {
    SCOPED_TRACE(::testing::PrintToString(k));
    EXPECT_EQ(on_screen(k, [](rf::Console& c) { return triode::numeric_field(c, 14, 38); }),
              typed_ahead(k, [](triode::TypedKeys& t) { return triode::field_answer(t); }));
    EXPECT_EQ(on_screen(k, [](rf::Console& c) { return c.input_number(); }),
              typed_ahead(k, [](triode::TypedKeys& t) { return triode::line_answer(t); }));
  }
}

// Whole dialogues, refused entries that shift the answers included: the
// values set are those the dialogue screen sets.
TEST(TypedAnswers, DialogueSetsWhatTheScreenSets) {
  struct Case {
    triode::Mode mode;
    Keys keys;
  };
  const Case cases[] = {
      {triode::Mode::Z, keys("3000", {enter, '2', '5', '0', enter, '8', '0', '0', enter, '2', '1', enter, '1', '4', enter})},
      {triode::Mode::W, keys("3600", {enter, '2', '.', '2', '8', enter, 'U', 'B', '1', '3', enter, '4', enter, '9', '1', '9', enter, '7', enter})},
      {triode::Mode::Y, keys("3200", {enter, '2', '4', '1', enter, 'U', 'A', '1', '7', '0', enter, '1', enter, '6', '7', '1', enter, '2', '8', enter})},
      // VM typed as 0: its field takes the next answer, the class screen a digit of a later one.
      {triode::Mode::WW, keys("3000", {enter, '0', enter, '2', '5', '0', enter, '1', '.', '5', enter, 'C', '2', enter, '9', '0', '0', enter, '7', enter, '9', enter})},
  };
  triode::TubeData tube;
  tube.c_kg = 38.5;
  tube.c_pg = 10;
  tube.vdc_max = 4000;
  for (const Case& c : cases) {
    triode::Design screen, typed;
    screen.mode = typed.mode = c.mode;
    rf::HeadlessBackend b;
    for (int k : c.keys) b.push_key(k);
    rf::Console con{b};
    bool screen_done = true, typed_done = true;
    try {
      triode::design_dialogue(con, screen, tube);
    } catch (const rf::ScriptEnded&) {
      screen_done = false;
    }
    triode::TypedKeys t(std::vector<int>(c.keys.begin(), c.keys.end()));
    try {
      triode::answer_dialogue(t, typed, tube);
    } catch (const triode::KeysEnded&) {
      typed_done = false;
    }
    ASSERT_EQ(screen_done, typed_done);
    ASSERT_TRUE(screen_done) << "a case the dialogue does not finish";
    EXPECT_EQ(screen.class_code, typed.class_code);
    EXPECT_EQ(screen.user_choice, typed.user_choice);
    for (auto field : {&triode::Design::VDC, &triode::Design::VBmin, &triode::Design::PO, &triode::Design::IBdc,
                       &triode::Design::THETA, &triode::Design::VBUSER, &triode::Design::NT, &triode::Design::CKGT,
                       &triode::Design::CPGT, &triode::Design::RL, &triode::Design::FO, &triode::Design::OMEGA,
                       &triode::Design::OMEGA0, &triode::Design::QLI, &triode::Design::QLO, &triode::Design::RS,
                       &triode::Design::RLOAD}) {
      EXPECT_EQ((screen.*field).value(), (typed.*field).value());
    }
  }
}

}  // namespace
