// SPDX-License-Identifier: MIT
#include "triode/tube_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "calc_fixture.h"
#include "triode/dynamic_analysis.h"
#include "triode/dynamic_screens.h"
#include "triode/networks.h"
#include "triode/operating_point.h"

namespace triode {
namespace {

namespace fs = std::filesystem;

// A scratch folder of tube files, removed afterwards.
class TubeFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("triode-tube-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  std::string base(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// 78 numbers 1..78 and three texts, `per_line` fields to a line.
std::string numbered_fields(int per_line, const std::string& name = "3-500z",
                            const std::string& rating = "gg class ab2") {
  std::string s;
  for (int i = 1; i <= 81; ++i) {
    if (i <= 78) s += std::to_string(i);
    else if (i == 79) s += name;
    else if (i == 80) s += "\"" + rating + "\"";
    else s += "\"anything, at all\"";
    s += (i % per_line == 0 || i == 81) ? "\r\n" : ",";
  }
  return s;
}

int error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const rf::RunError& e) {
    return e.number();
  }
  return 0;
}

TEST_F(TubeFiles, FieldsInOrderAndTextsUpperCased) {
  write("TUBE1.TUB", numbered_fields(1));
  TubeData t;
  load_tube_data(t, base("TUBE1"));
  EXPECT_FLOAT_EQ(t.vmin_low.value(), 1);
  EXPECT_FLOAT_EQ(t.vmin_high.value(), 2);
  EXPECT_FLOAT_EQ(t.mu.value(), 3);
  EXPECT_FLOAT_EQ(t.c_kg.value(), 4);
  EXPECT_FLOAT_EQ(t.c_pg.value(), 5);
  for (int i = 0; i < kSegments; ++i) {
    const DriveSegment& s = t.segment[static_cast<std::size_t>(i)];
    const float first = static_cast<float>(6 + 10 * i);
    const float got[10] = {s.ipt_low.value(),     s.ipt_high.value(),   s.vg_slope.value(),
                           s.vg_slope_vr.value(), s.vg_offset.value(),  s.vg_offset_vr.value(),
                           s.ig_low.value(),      s.ig_low_slope.value(), s.ig_high.value(),
                           s.ig_high_slope.value()};
    for (int k = 0; k < 10; ++k) EXPECT_FLOAT_EQ(got[k], first + static_cast<float>(k));
  }
  EXPECT_FLOAT_EQ(t.pd_max.value(), 76);
  EXPECT_FLOAT_EQ(t.pg_max.value(), 77);
  EXPECT_FLOAT_EQ(t.vdc_max.value(), 78);
  EXPECT_EQ(t.tube_name, "3-500Z");
  EXPECT_EQ(t.rating, "GG CLASS AB2");
  EXPECT_EQ(t.spare_text, "anything, at all");
}

TEST_F(TubeFiles, LayoutOverLinesIsFree) {
  write("ONE.TUB", numbered_fields(81));
  write("MANY.TUB", numbered_fields(1));
  write("SOME.TUB", numbered_fields(7));
  TubeData one, many, some;
  load_tube_data(one, base("ONE"));
  load_tube_data(many, base("MANY"));
  load_tube_data(some, base("SOME"));
  for (const TubeData* t : {&many, &some}) {
    EXPECT_EQ(t->segment[6].ig_high_slope.value(), one.segment[6].ig_high_slope.value());
    EXPECT_EQ(t->vdc_max.value(), one.vdc_max.value());
    EXPECT_EQ(t->rating, one.rating);
  }
}

TEST_F(TubeFiles, FailedLoadsRaiseTheirErrorAndKeepTheOldTube) {
  write("GOOD.TUB", numbered_fields(1));
  std::string short_file = numbered_fields(1);
  short_file.resize(short_file.find("\r\n78\r\n") + 6);  // no texts
  write("SHORT.TUB", short_file);
  write("EMPTY.TUB", "");
  struct Case {
    const char* typed;
    int error;
  } cases[] = {
      {"SHORT", rf::err::input_past_end},
      {"EMPTY", rf::err::input_past_end},
      {"MISSING", rf::err::file_not_found},
      {"GOOD.TUB", rf::err::file_not_found},  // looks for GOOD.TUB.TUB
      {"NODIR/GOOD", rf::err::path_not_found},
  };
  for (const Case& c : cases) {
    TubeData t;
    load_tube_data(t, base("GOOD"));
    EXPECT_EQ(error_of([&] { load_tube_data(t, base(c.typed)); }), c.error) << c.typed;
    EXPECT_EQ(t.tube_name, "3-500Z") << c.typed;
    EXPECT_FLOAT_EQ(t.vdc_max.value(), 78) << c.typed;
  }
}

TEST_F(TubeFiles, NameCaseDoesNotMatter) {
  write("mixed.tub", numbered_fields(1));
  TubeData t;
  load_tube_data(t, base("MIXED"));
  EXPECT_EQ(t.tube_name, "3-500Z");
}

// Whatever the bytes, loading ends in a tube record or a numbered error.
TEST_F(TubeFiles, HostileFilesNeverCrash) {
  std::mt19937 rng(7);
  std::vector<std::string> bodies = {
      std::string(10 * 1024 * 1024, '7'),                     // a 10 MB number
      std::string(10 * 1024 * 1024, 'x') + "\r\n" + numbered_fields(1),
      "\"unclosed quote\r\n" + numbered_fields(1),
      numbered_fields(1).replace(0, 1, "1E999"),              // too big for a single
      std::string("\0\0\0,\x1a,\xff", 7),
  };
  for (int n = 0; n < 20; ++n) {
    std::string junk(static_cast<std::size_t>(rng() % 4000), '\0');
    for (char& c : junk) c = static_cast<char>(rng() % 256);
    bodies.push_back(junk);
  }
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    write("HOSTILE.TUB", bodies[i]);
    TubeData t;
    try {
      load_tube_data(t, base("HOSTILE"));
    } catch (const rf::RunError& e) {
      EXPECT_GT(e.number(), 0) << i;
    }
  }
}

// --- the sample tubes --------------------------------------------------------

struct Worked {
  const char* file;
  const char* mode;
  double VDC, VBmin, PO, IBdc, RL, NT, FO;
};

// The worked examples of WORKED_EXAMPLES.md, one line per tube and mode.
const Worked kWorked[] = {
    {"3-500Z.TUB", "Z", 3000, 250, 800, 0, 0, 1, 14.2},
    {"3-500Z.TUB", "Y", 3000, 250, 0, 0, 4700, 1, 14.2},
    {"3-500Z.TUB", "WW", 3000, 250, 0, 0.4, 4700, 1, 14.2},
    {"3-500Z.TUB", "W", 3000, 0, 0, 0.4, 4600, 1, 14.2},
    {"811A.TUB", "Z", 1500, 200, 110, 0, 0, 1, 7.1},
    {"811A.TUB", "Y", 1500, 200, 0, 0, 7700, 1, 7.1},
    {"811A.TUB", "WW", 1500, 200, 0, 0.115, 7700, 1, 7.1},
    {"811A.TUB", "W", 1500, 0, 0, 0.115, 7500, 1, 7.1},
    {"8877.TUB", "Z", 3000, 250, 1600, 0, 0, 1, 21.2},
    {"8877.TUB", "Y", 3000, 250, 0, 0, 2300, 1, 21.2},
    {"8877.TUB", "WW", 3000, 250, 0, 0.8, 2300, 1, 21.2},
    {"8877.TUB", "W", 3000, 0, 0, 0.8, 2300, 1, 21.2},
};

Design worked_design(const Worked& w, const TubeData& t) {
  Design d;
  d.mode = *mode_named(w.mode);
  d.class_code = OperatingClass::AB2;
  d.VDC = w.VDC;
  d.VBmin = w.VBmin;
  d.PO = w.PO;
  d.IBdc = w.IBdc;
  d.RL = w.RL;
  d.NT = w.NT;
  d.CKGT = t.c_kg * d.NT;
  d.CPGT = t.c_pg * d.NT;
  d.FO = w.FO;
  new_design_defaults(d);
  return d;
}

TEST(SampleTubes, EveryModeReachesTheResultsWithinRatings) {
  for (const Worked& w : kWorked) {
    SCOPED_TRACE(std::string(w.file) + " mode " + w.mode);
    TubeData t;
    const std::string path = testing::example_path(w.file);
    load_tube_data(t, path.substr(0, path.size() - 4));
    EXPECT_FALSE(t.tube_name.empty());
    Design d = worked_design(w, t);
    ASSERT_EQ(operating_point(d, t).kind, OperatingPointResult::Kind::Done);
    input_network(d, CathodeRfc::Kept);
    output_network(d, PlateRfc::Designed, Rx::Kept);
    EXPECT_LE(d.PD.dvalue(), t.pd_max.dvalue() * d.NT.dvalue());
    EXPECT_LT(d.PG.dvalue(), t.pg_max.dvalue() * d.NT.dvalue());
    EXPECT_GT(d.PG.dvalue(), 0);
    EXPECT_LT(d.EFF.dvalue(), 1);
    EXPECT_GT(d.GAIN.dvalue(), 8);
    EXPECT_LT(d.GAIN.dvalue(), 20);
    const std::complex<double> z = testing::plate_impedance(d);
    EXPECT_NEAR(z.real(), d.RL.dvalue(), 0.01 * d.RL.dvalue());

    Design dyn = d;
    dyn.reanalysed = true;
    dyn.PO = d.PO * 0.7;
    dyn.FO = d.FO * 1.05;
    dyn.OMEGA = kPI * dyn.FO * 2;
    ASSERT_EQ(reanalysed_operating_point(dyn, t).kind, OperatingPointResult::Kind::Done);
    ASSERT_EQ(fixed_component_analysis(dyn), DynamicEnd::Done);
  }
}

}  // namespace
}  // namespace triode
