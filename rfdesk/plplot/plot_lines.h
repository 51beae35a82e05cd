// SPDX-License-Identifier: MIT
// Lines that stay bold on every PLplot device: the memory device behind the
// PNG files and the terminal draws every line one pixel wide whatever the
// width asked for, so there a bold line is drawn again a pixel to each side.
#pragma once

#include <plplot/plplot.h>

#include <cstring>
#include <vector>

namespace rfdesk {

inline void bold_line(const std::vector<PLFLT>& x, const std::vector<PLFLT>& y) {
  const PLINT n = static_cast<PLINT>(x.size());
  plline(n, const_cast<PLFLT*>(x.data()), const_cast<PLFLT*>(y.data()));
  char device[80] = {};
  plgdev(device);
  if (std::strcmp(device, "mem") != 0) return;
  PLFLT vx0, vx1, vy0, vy1, wx0, wx1, wy0, wy1, xp, yp;
  PLINT xlen, ylen, xoff, yoff;
  plgvpd(&vx0, &vx1, &vy0, &vy1);
  plgvpw(&wx0, &wx1, &wy0, &wy1);
  plgpage(&xp, &yp, &xlen, &ylen, &xoff, &yoff);
  const PLFLT dx = (wx1 - wx0) / ((vx1 - vx0) * xlen), dy = (wy1 - wy0) / ((vy1 - vy0) * ylen);
  std::vector<PLFLT> a(x), b(y);
  for (const auto& [ox, oy] : {std::pair{dx, 0.0}, {0.0, dy}}) {
    for (std::size_t i = 0; i < x.size(); ++i) a[i] = x[i] + ox, b[i] = y[i] + oy;
    plline(n, a.data(), b.data());
  }
}

}  // namespace rfdesk
