// One horizontal band of a taller picture: a poster rendered in parts, each part on its
// own machine if need be. The band's pixels are the taller picture's, placed as it places
// them, so bands put together are the whole picture byte for byte.
#pragma once

#include "base/geometry.h"

struct CPictureBand {
  int nFullHeight = 0;  // rows of the whole picture; 0: the picture is whole
  int nFirstRow = 0;    // the band's lowest row, counted from the bottom as the plane is

  bool IsBand() const { return nFullHeight > 0; }
  // The size of the picture a band of `size` belongs to.
  CSize Whole(CSize size) const { return IsBand() ? CSize{size.cx, nFullHeight} : size; }

  // Band i of n (1-based, from the top) of a picture h rows high: the rows from
  // ⌊(i − 1)·h/n⌋ to ⌊i·h/n⌋ − 1 counted from the top.
  static CPictureBand Of(int i, int n, int h) {
    return {h, static_cast<int>(h - static_cast<long long>(i) * h / n)};
  }
  static int RowsOf(int i, int n, int h) {
    return static_cast<int>(static_cast<long long>(i) * h / n -
                            static_cast<long long>(i - 1) * h / n);
  }

  bool operator==(const CPictureBand&) const = default;
};
