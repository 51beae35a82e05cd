// SPDX-License-Identifier: MIT
// What the terminal can show: the form, cells, colours and area its traits
// choose, and its replies told from typed keys.
#include "rf/terminal/terminal_graphics.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using rf::GraphicsForm;

TEST(TerminalGraphics, FormFromTraits) {
  struct Case {
    const char* what;
    rf::TerminalTraits traits;
    // Empty when the traits do not settle the form and the terminal itself has to be asked.
    std::optional<GraphicsForm> want;
  };
  auto traits = [](std::string setting, std::string term, bool multiplexer = false, bool kitty = false,
                   std::string program = "", std::string lc = "") {
    rf::TerminalTraits t;
    t.setting = std::move(setting);
    t.term = std::move(term);
    t.multiplexer = multiplexer;
    t.kitty_window = kitty;
    t.term_program = std::move(program);
    t.lc_terminal = std::move(lc);
    return t;
  };
  // The cases fix an order of precedence. A forced form wins over a multiplexer, and a multiplexer
  // wins over a kitty window: the tmux case sets both flags and still gets symbols. A TERM
  // beginning with "screen" counts as a multiplexer without the flag.
  const Case cases[] = {
      {"forced sixel, even in tmux", traits("sixel", "tmux-256color", true), GraphicsForm::Sixel},
      {"forced kitty", traits("kitty", "xterm"), GraphicsForm::Kitty},
      {"forced iterm", traits("iterm", "xterm"), GraphicsForm::Iterm},
      {"forced symbols in kitty", traits("symbols", "xterm-kitty", false, true), GraphicsForm::Symbols},
      {"tmux", traits("", "xterm-256color", true, true), GraphicsForm::Symbols},
      {"screen's TERM", traits("auto", "screen.xterm-256color"), GraphicsForm::Symbols},
      {"kitty window", traits("", "xterm-256color", false, true), GraphicsForm::Kitty},
      {"kitty TERM", traits("", "xterm-kitty"), GraphicsForm::Kitty},
      {"iTerm", traits("", "xterm-256color", false, false, "iTerm.app"), GraphicsForm::Iterm},
      {"iTerm over ssh", traits("", "xterm-256color", false, false, "", "iTerm2"), GraphicsForm::Iterm},
      {"Linux console", traits("", "linux"), GraphicsForm::Symbols},
      {"xterm: ask it", traits("", "xterm-256color"), std::nullopt},
      {"unknown setting: as auto", traits("png", "xterm"), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(rf::graphics_form_from_traits(c.traits), c.want) << c.what;
}

TEST(TerminalGraphics, DeviceAttributesReply) {
  struct Case {
    const char* reply;
    bool sixel;
  };
  // The 4 must be a whole parameter of a reply that is ended by its c. Bytes ahead of the reply do
  // no harm.
  const Case cases[] = {
      {"\x1b[?62;4;6;22c", true},          // xterm -ti vt340
      {"\x1b[?63;1;2;4;6;9;15;22c", true}, // foot-like
      {"\x1b[?4c", true},
      {"junk\x1b[?64;4c", true},
      {"\x1b[?1;2c", false},               // tmux, plain xterm
      {"\x1b[?64;1;2;6;9;15;18;21;22c", false},
      {"\x1b[?14;24;44c", false},          // 4 only as a digit of others
      {"\x1b[?62;4", false},               // cut short
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(rf::reply_reports_sixel(c.reply), c.sixel) << c.reply + 1;
}

TEST(TerminalGraphics, MosaicColoursForTheTerminal) {
  rf::TerminalTraits t;
  EXPECT_EQ(rf::mosaic_colours(t, 8), rf::MosaicColours::Indexed16);
  EXPECT_EQ(rf::mosaic_colours(t, 16), rf::MosaicColours::Indexed16);
  EXPECT_EQ(rf::mosaic_colours(t, 256), rf::MosaicColours::Indexed256);
  // From here on COLORTERM decides: even a count of 8 colours gives direct colour.
  t.colorterm = "truecolor";
  EXPECT_EQ(rf::mosaic_colours(t, 8), rf::MosaicColours::Direct);
  t.colorterm = "24bit";
  EXPECT_EQ(rf::mosaic_colours(t, 256), rf::MosaicColours::Direct);
}

TEST(TerminalGraphics, AreaKeepsTheScreenShape) {
  struct Case {
    int term_cols, term_rows, cols, rows;
  };
  // The picture keeps the ratio 80 to 25 and stops growing at 160 x 50. For 100 x 30, the 30 rows
  // allow 30 * 80 / 25 = 96 columns. For 80 x 24 they allow 76.8, cut to 76, and 76 columns need
  // 23.75 rows, cut to 23. At 2 x 1 the rows would come to 0, but one is kept.
  const Case cases[] = {
      {80, 25, 80, 25}, {100, 25, 80, 25}, {80, 60, 80, 25},  {160, 50, 160, 50},
      {170, 60, 160, 50}, {300, 100, 160, 50}, {100, 30, 96, 30},
      // A smaller window, a smaller picture.
      {80, 24, 76, 23}, {60, 20, 60, 18}, {2, 1, 2, 1},
  };
  for (const auto& c : cases) {
    const auto a = rf::graphics_area(c.term_cols, c.term_rows);
    EXPECT_EQ(a.cols, c.cols) << c.term_cols << " x " << c.term_rows;
    EXPECT_EQ(a.rows, c.rows) << c.term_cols << " x " << c.term_rows;
  }
}

}  // namespace

namespace {

TEST(TerminalGraphics, RepliesAreToldFromTypedKeys) {
  // The value of `unfinished` when no reply is left open at the end of the input.
  constexpr std::size_t kNone = std::string::npos;
  struct Case {
    const char* what;
    std::string input;
    bool kitty;
    std::optional<std::string> da;
    std::string typed;
    std::size_t unfinished;  // where a reply still on its way starts
  };
  // Escape and [ alone may be typed keys and are kept as such; the ? after them marks a reply,
  // which is held back until its end arrives. In the last case the q takes 1 byte and the image
  // answer 12, so the open reply starts at 13. An image error is taken out of the keys too, but
  // does not count as support.
  const Case cases[] = {
      {"xterm -ti vt340", "\x1b[?62;4;6;22c", false, "\x1b[?62;4;6;22c", "", kNone},
      {"kitty answers both", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", true, "\x1b[?62;c", "", kNone},
      {"image error, then attributes", "\x1b_Gi=31;ENOTSUPPORTED:x\x1b\\\x1b[?1;2c", false, "\x1b[?1;2c", "", kNone},
      {"keys around the replies", "a\r\x1b[?1;2cq", false, "\x1b[?1;2c", "a\rq", kNone},
      {"a cursor key before", "\x1b[A\x1b[?1;2c", false, "\x1b[?1;2c", "\x1b[A", kNone},
      {"a lone Escape at the end", "\x1b[?1;2c\x1b", false, "\x1b[?1;2c", "\x1b", kNone},
      {"Escape and [ at the end", "\x1b[", false, std::nullopt, "\x1b[", kNone},
      {"no answer yet, a key", "x", false, std::nullopt, "x", kNone},
      {"a reply cut short is no key", "\x1b[?62;4", false, std::nullopt, "", 0},
      {"an unfinished image reply", "\x1b_Gi=31;O", false, std::nullopt, "", 0},
      {"a key, the image answer, attributes on the way", "q\x1b_Gi=31;OK\x1b\\\x1b[?6", true, std::nullopt, "q", 13},
  };
  for (const auto& c : cases) {
    const rf::TerminalReplies r = rf::split_terminal_replies(c.input);
    // None of these inputs answers the sixel size question, so no limit may be made up from the
    // other replies.
    EXPECT_FALSE(r.sixel_limit) << c.what;
    EXPECT_EQ(r.kitty_images, c.kitty) << c.what;
    EXPECT_EQ(r.device_attributes, c.da) << c.what;
    EXPECT_EQ(r.typed, c.typed) << c.what;
    EXPECT_EQ(r.unfinished, c.unfinished) << c.what;
  }
}

// The answer to the sixel size question: a size only with status 0; never
// a key.
TEST(TerminalGraphics, SixelLimitReply) {
  struct Case {
    const char* input;
    int w, h;  // 0 x 0: none
    const char* typed;
  };
  // The fields after the ? are the item asked for, the status, the width and the height. Item 2
  // with status 0 and two sizes above zero gives a limit; the refused replies are still kept out
  // of the typed text.
  const Case cases[] = {
      {"\x1b[?2;0;1000;860S\x1b[?62;4;22c", 1000, 860, ""},
      {"x\x1b[?2;0;4096;4096S", 4096, 4096, "x"},
      {"\x1b[?2;3;0;0S\x1b[?62;4c", 0, 0, ""},     // an error status
      {"\x1b[?2;0;1000S\x1b[?62;4c", 0, 0, ""},    // no height
      {"\x1b[?2;0;0;860S", 0, 0, ""},
      {"\x1b[?1;0;256S", 0, 0, ""},                 // the colour registers, not the size
  };
  for (const auto& c : cases) {
    const rf::TerminalReplies r = rf::split_terminal_replies(c.input);
    EXPECT_EQ(r.typed, c.typed) << c.input;
    if (c.w == 0) {
      EXPECT_FALSE(r.sixel_limit) << c.input;
      continue;
    }
    // ASSERT rather than EXPECT, because the lines below read through the optional and must not
    // run when it is empty.
    ASSERT_TRUE(r.sixel_limit) << c.input;
    EXPECT_EQ(r.sixel_limit->width, c.w);
    EXPECT_EQ(r.sixel_limit->height, c.h);
  }
  // The same kind of reply arriving late, given without its Escape as classify_late_reply() takes
  // it.
  EXPECT_EQ(rf::classify_late_reply("[?2;0;1000;860S"), rf::LateReply::Complete);
}

TEST(TerminalGraphics, LateRepliesAfterAnEscape) {
  using rf::LateReply;
  struct Case {
    const char* after_escape;
    LateReply want;
  };
  // Partial means that more bytes could still make it a reply, so even nothing or a bare [
  // qualifies. The image answer is complete only with its closing Escape and backslash. A [
  // followed by something other than ? is a key sequence, and the x in the last case breaks off
  // what began as a reply.
  const Case cases[] = {
      {"", LateReply::Partial},          {"[", LateReply::Partial},
      {"[?", LateReply::Partial},        {"[?62;4", LateReply::Partial},
      {"[?62;4;6;22c", LateReply::Complete}, {"[?1;2c", LateReply::Complete},
      {"_Gi=31;OK", LateReply::Partial}, {"_Gi=31;OK\x1b\\", LateReply::Complete},
      {"[A", LateReply::NotOne},         {"[1;5A", LateReply::NotOne},
      {"x", LateReply::NotOne},          {"O", LateReply::NotOne},
      {"[?6x2", LateReply::NotOne},
  };
  for (const auto& c : cases) EXPECT_EQ(rf::classify_late_reply(c.after_escape), c.want) << c.after_escape;
}

TEST(TerminalGraphics, MosaicCellsForTheTerminal) {
  struct Case {
    const char* setting;
    const char* term;
    rf::MosaicCells want;
  };
  // A setting that names a cell shape wins over TERM, as with braille on the Linux console.
  // "symbols" names no shape and leaves the choice to TERM, where "linux" gives halves and the
  // others here braille.
  const Case cases[] = {
      {"", "xterm-256color", rf::MosaicCells::Braille},   {"symbols", "tmux-256color", rf::MosaicCells::Braille},
      {"", "linux", rf::MosaicCells::Halves},             {"sextants", "xterm", rf::MosaicCells::Sextants},
      {"quadrants", "linux", rf::MosaicCells::Quadrants}, {"halves", "xterm", rf::MosaicCells::Halves},
      {"braille", "linux", rf::MosaicCells::Braille},
  };
  for (const auto& c : cases) {
    rf::TerminalTraits t;
    t.setting = c.setting;
    t.term = c.term;
    EXPECT_EQ(rf::mosaic_cells(t), c.want) << c.setting << " " << c.term;
    // Naming a cell shape must also force the mosaic itself, or the terminal could still be sent
    // an image. The empty setting is left out because it forces nothing: with xterm-256color the
    // form stays open.
    if (*c.setting) {
      EXPECT_EQ(rf::graphics_form_from_traits(t), GraphicsForm::Symbols) << c.setting;
    }
  }
}

}  // namespace
