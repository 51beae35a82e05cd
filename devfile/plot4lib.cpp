// SPDX-License-Identifier: MIT
#include "plot4lib.h"

#include <string>

#include "rf/model/format.h"

namespace plot4lib {

namespace {

using rf::Num;
using rf::Single;

constexpr double kMicroHenry = 100000;  // nH from which an inductance shows in uH

// The light cyan rows and the cyan ones.
struct Colours {
  int bg;
};
constexpr Colours kLight{11}, kDark{3};

// How an LT or L2 is tested against the uH threshold.
enum class Test { Signed, Magnitude };

// One column of a panel, filled from row 11 down with consecutive item numbers.
struct Column {
  rf::Console& con;
  int label_col, value_col;
  int number;  // item number of the next row
  int row = 11;
  bool one_decimal = false;

  std::string pic(const char* unit, bool wide = true) const {
    std::string p = wide ? "######" : "#####";
    p += one_decimal ? ".# " : ".## ";
    return p + unit;
  }

  void show(const char* name, const std::string& value, Colours c) {
    std::string label = "(" + std::to_string(number) + ") ";
    label += std::string(name).size() == 1 ? std::string(" ") + name : name;
    label += " =";
    con.color(0, c.bg);
    con.print_at(row, label_col, label);
    if (!value.empty()) {
      con.color(15, c.bg);
      con.print_at(row, value_col, value);
    }
    next();
  }
  void next() {
    ++number;
    ++row;
  }
  void skip() { next(); }

  std::string picture(const char* unit, Num v, bool wide = true) const { return rf::picture(pic(unit, wide), {v}); }

  void capacitance(const char* name, Single v, Colours c = kLight) { show(name, picture("PF", v), c); }

  void inductance(const char* name, Single v, Test test, Colours c = kLight) {
    const Num x = test == Test::Signed ? Num(v) : rf::abs(v);
    const Num shown = test == Test::Signed ? Num(v) : rf::abs(v);
    show(name, x < kMicroHenry ? picture("NH", shown) : picture("UH", shown / 1000), c);
  }

  // L2 of the ladder-ladder and ladder-transformer panels: the signed value
  // tested, the magnitude shown.
  void l2_signed_test(Single v, Colours c) {
    show("L2", Num(v) < kMicroHenry ? picture("NH", rf::abs(v)) : picture("UH", rf::abs(v) / 1000), c);
  }

  void tapped(Single CT, Single Cc, Single LT, Test test) {
    capacitance("CT", CT);
    capacitance("Cc", Cc);
    inductance("LT", LT, test);
  }
  void tank(Single CT, Single LT, Test test) {
    capacitance("CT", CT);
    inductance("LT", LT, test);
  }
  void transformer(Single N, Single XO) {
    show("N", rf::picture("######.## ", {Num(N)}), kLight);
    if (XO.value() > 0) {
      show("XO", picture("PF", XO, false), kDark);
    } else if (XO.value() < 0) {
      show("XO", picture("NH", rf::abs(XO), false), kDark);
    } else {
      skip();
    }
  }
  void l1(Single v, bool uh_allowed, Colours c) {
    const Num m = rf::abs(v);
    if (v.value() < 0) {
      show("L1", (uh_allowed && m >= kMicroHenry) ? picture("UH", m / 1000) : picture("NH", m), c);
    } else if (v.value() > 0) {
      show("L1", picture("PF", m / 1000), c);
    } else {
      skip();
    }
  }
  // ladder-ladder: only the L1 rows are light cyan; no uH form for L1.
  void ladder_of_pair(Single C1, Single L1, Single C2, Single L2) {
    l1(L1, false, kLight);
    capacitance("C1", C1, kDark);
    l2_signed_test(L2, kDark);
    capacitance("C2", C2, kDark);
  }
  void ladder(Single C1, Single L1, Single C2, Single L2, Test l2_test) {
    l1(L1, true, kLight);
    capacitance("C1", C1);
    if (l2_test == Test::Signed) {
      l2_signed_test(L2, kLight);
    } else {
      inductance("L2", L2, Test::Magnitude);
    }
    capacitance("C2", C2);
  }
};

Column left(rf::Console& con) { return Column{con, 15, 25, 1}; }
Column right(rf::Console& con, int first) { return Column{con, 43, 53, first}; }

}  // namespace

void show_tapped_tapped(rf::Console& con, S CT1, S Cc1, S LT1, S CT2, S Cc2, S LT2) {
  left(con).tapped(CT1, Cc1, LT1, Test::Signed);
  right(con, 4).tapped(CT2, Cc2, LT2, Test::Signed);
}

void show_tapped_transformer(rf::Console& con, S CT, S Cc, S LT, S N, S XO) {
  left(con).tapped(CT, Cc, LT, Test::Signed);
  right(con, 4).transformer(N, XO);
}

void show_tank_transformer(rf::Console& con, S CT, S LT, S N, S XO) {
  left(con).tank(CT, LT, Test::Signed);
  right(con, 3).transformer(N, XO);
}

void show_ladder_ladder(rf::Console& con, S C1a, S L1a, S, S C2a, S L2a, S C1b, S L1b, S, S C2b, S L2b) {
  left(con).ladder_of_pair(C1a, L1a, C2a, L2a);
  right(con, 5).ladder_of_pair(C1b, L1b, C2b, L2b);
}

void show_tapped_tank_one_decimal(rf::Console& con, S CT1, S Cc1, S LT1, S CT2, S LT2) {
  Column l = left(con);
  l.one_decimal = true;
  l.tapped(CT1, Cc1, LT1, Test::Signed);
  Column r = right(con, 4);
  r.one_decimal = true;
  r.tank(CT2, LT2, Test::Signed);
}

void show_tank_tank(rf::Console& con, S CT1, S LT1, S CT2, S LT2) {
  left(con).tank(CT1, LT1, Test::Signed);
  right(con, 3).tank(CT2, LT2, Test::Signed);
}

void show_tank_tapped(rf::Console& con, S CT1, S LT1, S CT2, S Cc2, S LT2) {
  left(con).tank(CT1, LT1, Test::Signed);
  right(con, 3).tapped(CT2, Cc2, LT2, Test::Signed);
}

void show_tapped_ladder(rf::Console& con, S CT, S Cc, S LT, S C1, S L1, S, S C2, S L2) {
  left(con).tapped(CT, Cc, LT, Test::Magnitude);
  right(con, 4).ladder(C1, L1, C2, L2, Test::Magnitude);
}

void show_tank_ladder(rf::Console& con, S CT, S LT, S C1, S L1, S, S C2, S L2) {
  left(con).tank(CT, LT, Test::Magnitude);
  right(con, 3).ladder(C1, L1, C2, L2, Test::Magnitude);
}

void show_ladder_tapped(rf::Console& con, S C1, S L1, S, S C2, S L2, S CT, S Cc, S LT) {
  left(con).ladder(C1, L1, C2, L2, Test::Magnitude);
  right(con, 5).tapped(CT, Cc, LT, Test::Magnitude);
}

void show_ladder_tank(rf::Console& con, S C1, S L1, S, S C2, S L2, S CT, S LT) {
  left(con).ladder(C1, L1, C2, L2, Test::Magnitude);
  right(con, 5).tank(CT, LT, Test::Magnitude);
}

void show_ladder_transformer(rf::Console& con, S C1, S L1, S, S C2, S L2, S N, S XO) {
  left(con).ladder(C1, L1, C2, L2, Test::Signed);
  right(con, 5).transformer(N, XO);
}

}  // namespace plot4lib
