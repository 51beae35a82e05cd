// SPDX-License-Identifier: MIT
// The terminal back end's input: which keys it delivers, how it waits, and
// the terminal's replies to the image question.
#include <gtest/gtest.h>

#include "pty_session.h"
#include "rf/model/notices.h"
#include "rf/model/program.h"
#include "rf/terminal/terminal.h"
#include "rf/terminal/terminal_graphics.h"

namespace {

using namespace rf_test;  // the pty harness

TEST(TerminalBackend, KeysBecomeConsoleCodes) {
  struct Case {
    const char* what;
    std::string bytes;
    int code;  // the next key delivered
  };
  const Case cases[] = {
      {"F1", "\x1bOP", 59 * 256},          {"F5", "\x1b[15~", 63 * 256},
      {"F10", "\x1b[21~", 68 * 256},       {"up", "\x1bOA", 72 * 256},
      {"down", "\x1bOB", 80 * 256},        {"left", "\x1bOD", 75 * 256},
      {"right", "\x1bOC", 77 * 256},       {"up, normal cursor mode", "\x1b[A", 72 * 256},
      {"home", "\x1bOH", 71 * 256},        {"home, vt220 style", "\x1b[1~", 71 * 256},
      {"end", "\x1bOF", 79 * 256},         {"page up", "\x1b[5~", 73 * 256},
      {"page down", "\x1b[6~", 81 * 256},  {"insert", "\x1b[2~", 82 * 256},
      {"delete", "\x1b[3~", 83 * 256},     {"backspace 127", "\x7f", 8},
      {"backspace 8", "\x08", 8},          {"enter", "\r", 13},
      {"tab", "\t", 9},                    {"escape alone", "\x1b", 27},
      {"letter", "q", 113},                {"capital", "Q", 81},
      {"e acute", "\xC3\xA9", 130},        {"Greek omega", "\xCE\xA9", 234},
      {"ohm sign", "\xE2\x84\xA6", 234},   {"ctrl-a", "\x01", 1},
      {"euro: no form, dropped", "\xE2\x82\xAC" "z", 122},
      {"note sign: not Enter", "\xE2\x99\xAA" "y", 121},
      {"bad byte, then a key", "\xFF" "a", 97},
      {"broken sequence keeps the next byte", "\xC3(", '('},
      {"stray continuation byte", "\x80" "b", 98},
      {"overlong form", "\xC0\xAF" "c", 99},
      {"alt+x is x, not Escape", "\x1bx", 'x'},
      {"alt+enter is Enter", "\x1b\r", 13},
      {"alt+e acute", "\x1b\xC3\xA9", 130},
      {"alt+F1 is F1", "\x1b\x1bOP", 59 * 256},
      {"unknown key sequence dropped whole", "\x1b[99;9~" "k", 'k'},
      {"late device attributes reply dropped", "\x1b[?62;4c" "m", 'm'},
      {"late colour reply dropped", "\x1b]11;rgb:0000/0000/0000\x1b\\" "n", 'n'},
      {"escape twice is two Escapes", "\x1b\x1b", 27},
      {"... the second", "", 27},
  };
  const int n = static_cast<int>(std::size(cases));
  PtySession s(80, 25, [count = n](const Link& link) { return report_keys(link, count); });
  ASSERT_EQ(s.next_report(), 0);
  s.take_output();
  for (const auto& c : cases) {
    s.type(c.bytes);
    EXPECT_EQ(s.next_report(), c.code) << c.what;
  }
  EXPECT_TRUE(exited_with(s.wait_exit(), 0));
}

// Polls that find nothing return soon, so a program's wait loop keeps going.
TEST(TerminalBackend, EmptyPollReturnsSoon) {
  PtySession s(80, 25, [](const Link& link) {
    auto be = rf::open_terminal_backend("t", rf::render_graphics);
    if (!be) return 9;
    rf::Screen scr;
    rf::Framebuffer fb;
    be->present(scr, fb, rf::DisplayMode::Text);
    const double t0 = be->monotonic();
    for (int i = 0; i < 10; ++i)
      if (be->poll_key() != 0) return 8;
    link.report(static_cast<int>((be->monotonic() - t0) * 1000));
    return 0;
  });
  const int ms = s.next_report();
  EXPECT_GE(ms, 50) << "an empty poll idles a little";
  EXPECT_LE(ms, 1000) << "and never long";
  EXPECT_TRUE(exited_with(s.wait_exit(), 0));
}

// A terminal that has not answered by the first picture gets the mosaic at
// once; its answer, whenever it comes, is no key, and a sixel terminal's
// brings the same page again as an image. Keys typed before it are kept.
TEST(TerminalBackend, LateImageAnswerRedrawsThePicture) {
  PtySession s(80, 25, [](const Link& link) {
    auto be = rf::open_terminal_backend("t", rf::render_graphics);
    if (!be) return 9;
    rf::Screen scr;
    rf::Framebuffer fb;
    fb.clear(1);
    fb.set(320, 175, 14);
    be->present(scr, fb, rf::DisplayMode::Graphics);
    link.report(1);
    link.wait_go();
    // The keys typed meanwhile, then nothing but the answer.
    std::string keys;
    while (keys.size() < 2)
      if (const int k = be->wait_key(); k != 0) keys.push_back(static_cast<char>(k));
    const double until = be->monotonic() + 0.5;
    int more = 0;
    while (be->monotonic() < until) more += be->poll_key() != 0;
    link.report(keys == "ab" && more == 0 ? 2 : 90 + more);
    return 0;
  });
  s.da1_reply = "";  // the answer is typed by hand, late
  ASSERT_EQ(s.next_report(), 1);
  const std::string first = s.take_output();
  EXPECT_NE(first.find("\x1b[c"), std::string::npos) << "asks";
  EXPECT_NE(first.find("\xe2\xa0"), std::string::npos) << "the mosaic without waiting";
  EXPECT_EQ(first.find("\x1bP"), std::string::npos);
  s.go();
  s.type("a");
  s.type("\x1b[?62;4;22c");
  s.type("b");
  EXPECT_EQ(s.next_report(), 2) << "the answer read as keys, or keys lost";
  const std::string redrawn = s.take_output();
  EXPECT_NE(redrawn.find("\x1b[2J"), std::string::npos) << "the mosaic is cleared";
  EXPECT_NE(redrawn.find("\x1bP0;1;0q"), std::string::npos) << "and the page drawn as a sixel image";
  EXPECT_TRUE(exited_with(s.wait_exit(), 0));
}

// The image query ends at the device attributes reply; the replies pick the
// form, and keys typed while it was out reach the program. The terminal here
// answers before the question is read, so the answer is there within the
// program's short wait for it however busy the machine is.
TEST(TerminalBackend, ImageQueryRepliesPickTheForm) {
  struct Case {
    const char* what;
    std::string image_reply, da1_reply;
    const char* image_start;
  };
  const Case cases[] = {
      {"kitty", "\x1b_Gi=31;OK\x1b\\", "\x1b[?62;c", "\x1b_Ga=T"},
      {"sixel", "", "\x1b[?62;4;22c", "\x1bP"},
      {"neither: a mosaic", "\x1b_Gi=31;ENOTSUPPORTED\x1b\\", "\x1b[?1;2c", "\xe2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtySession s(80, 25, [](const Link& link) {
      auto be = rf::open_terminal_backend("t", rf::render_graphics);
      if (!be) return 9;
      link.report(1);
      link.wait_go();  // the answer is waiting by now
      rf::Screen scr;
      rf::Framebuffer fb;
      fb.clear(1);
      for (int x = 100; x < 500; ++x) fb.set(x, 100, 15);
      be->present(scr, fb, rf::DisplayMode::Graphics);
      int k = 0;
      for (int polls = 0; polls < 200 && k == 0; ++polls) k = be->poll_key();
      link.report(k);
      return 0;
    });
    s.da1_reply.clear();  // answered once, below, not again on seeing the query
    ASSERT_EQ(s.next_report(), 1);
    s.type(c.image_reply + "z" + c.da1_reply);  // with a key typed while the query is out
    s.go();
    ASSERT_EQ(s.next_report(), 'z');
    const std::string out = s.take_output();
    const auto da = out.find("\x1b[c"), image = out.find(c.image_start, da);
    EXPECT_NE(out.find("\x1b_Gi=31,"), std::string::npos);
    EXPECT_NE(image, std::string::npos);
    EXPECT_TRUE(exited_with(s.wait_exit(), 0));
  }
}

// A key typed while the question is out is read with the answer and handed
// back to curses byte by byte, which curses then gives as an Escape and the
// rest: the rest must still make the key, and a lone Escape stay Escape.
TEST(TerminalBackend, KeysTypedDuringTheImageQueryArriveWhole) {
  struct Case {
    const char* what;
    std::string typed;
    int code;  // the first key delivered
  };
  const Case cases[] = {
      {"F1", "\x1bOP", 59 * 256},
      {"F5", "\x1b[15~", 63 * 256},
      {"up", "\x1bOA", 72 * 256},
      {"delete", "\x1b[3~", 83 * 256},
      {"alt+x", "\x1bx", 'x'},
      {"an unknown key dropped whole", "\x1b[99;9~k", 'k'},
      {"a lone Escape", "\x1b", 27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtySession s(80, 25, [](const Link& link) {
      auto be = rf::open_terminal_backend("t", rf::render_graphics);
      if (!be) return 9;
      link.report(1);
      link.wait_go();  // the key and the answer are waiting by now
      rf::Screen scr;
      rf::Framebuffer fb;
      fb.clear(1);
      be->present(scr, fb, rf::DisplayMode::Graphics);
      int k = 0;
      for (int polls = 0; polls < 200 && k == 0; ++polls) k = be->poll_key();
      link.report(k);
      return 0;
    });
    s.da1_reply.clear();
    ASSERT_EQ(s.next_report(), 1);
    s.type(c.typed + "\x1b[?62;4;22c");
    s.go();
    EXPECT_EQ(s.next_report(), c.code);
    EXPECT_TRUE(exited_with(s.wait_exit(), 0));
  }
}

// xterm shows no sixel image beyond its largest, and says which that is when
// asked with the other questions: a larger window gets a picture made to fit,
// on a screen cleared to the picture's background.
TEST(TerminalBackend, SixelPictureWithinTheTerminalsLimit) {
  struct Case {
    const char* what;
    std::string da1_reply;
    const char* raster;  // the image's size as its raster attributes give it
  };
  const Case cases[] = {
      {"the limit answered", "\x1b[?2;0;1000;860S\x1b[?62;4;22c", "\"1;1;1000;606"},
      {"no answer to the size", "\x1b[?62;4;22c", "\"1;1;1056;636"},
      {"an error for the size", "\x1b[?2;3;0S\x1b[?62;4;22c", "\"1;1;1056;636"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtySession s(132, 43, [](const Link& link) {
      auto be = rf::open_terminal_backend("t", rf::render_graphics);
      if (!be) return 9;
      rf::Screen scr;
      rf::Framebuffer fb;
      fb.clear(1);
      for (int x = 100; x < 500; ++x) fb.set(x, 100, 15);
      be->present(scr, fb, rf::DisplayMode::Graphics);
      link.report(1);
      return 0;
    });
    s.da1_reply = c.da1_reply;
    ASSERT_EQ(s.next_report(), 1);
    const std::string out = s.take_output();
    const auto size_asked = out.find("\x1b[?2;1;0S"), da_asked = out.find("\x1b[c");
    EXPECT_LT(size_asked, da_asked) << "asked in the same wait, before the attributes";
    const auto image = out.find("\x1bP0;1;0q");
    ASSERT_NE(image, std::string::npos);
    EXPECT_EQ(out.compare(image + 8, std::string(c.raster).size(), c.raster), 0) << out.substr(image, 24);
    // Blue (0, 0, 170) as itself, not as the terminal's own blue.
    const auto fill = out.find("\x1b[0;48;2;0;0;170m\x1b[H\x1b[2J");
    EXPECT_LT(fill, image) << "the window cleared to the picture's background first";
    EXPECT_TRUE(exited_with(s.wait_exit(), 0));
  }
}

// A reply that comes after its question was given up is dropped wherever
// keys are read: it must not read as Escape and the keys behind it.
TEST(TerminalBackend, LateRepliesAreNoKeys) {
  struct Case {
    const char* what;
    std::string first, rest;  // rest comes 60 ms after first
    int code;
  };
  const Case cases[] = {
      {"device attributes", "\x1b[?62;4;6;22cq", "", 'q'},
      {"kitty image reply", "\x1b_Gi=31;OK\x1b\\w", "", 'w'},
      {"a reply split by the link", "\x1b[?6", "2;22ce", 'e'},
      {"Escape still a key", "\x1b", "", 27},
      {"a cursor key still a key", "\x1b[A", "", 72 * 256},
  };
  const int n = static_cast<int>(std::size(cases));
  PtySession s(80, 25, [count = n](const Link& link) { return report_keys(link, count); });
  ASSERT_EQ(s.next_report(), 0);
  s.take_output();
  for (const auto& c : cases) {
    s.type(c.first);
    if (!c.rest.empty()) {
      ::usleep(60000);
      s.type(c.rest);
    }
    EXPECT_EQ(s.next_report(), c.code) << c.what;
  }
  EXPECT_TRUE(exited_with(s.wait_exit(), 0));
}

}  // namespace
