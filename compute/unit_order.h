// How a picture is cut into work units, and the pixels of one unit in the order the render
// visits them, without listing them.
// Row mode: one row from left to right. Pass mode: pass p covers the columns p, p + s,
// p + 2s, …, and their rows are visited in s interleaved sweeps (rows b, b + s, … in sweep
// b), so the picture sharpens evenly while it grows.
//
// Computing the pixels may take them in another order, since each depends on nothing but
// its own place: the compute order runs down each column of the pass in turn (row mode:
// along the row), so neighbouring pixels, whose orbits are alike, meet in the engine's
// lanes together and leave them at about the same step.
#pragma once

struct CUnitOrder {
  bool bRow = false;
  int nRow = 0;           // row mode: the row
  int nWidth = 0, nHeight = 0;
  int nStep = 1;          // pass mode: s, the number of passes
  int nPass = 0;          // pass mode: p

  int Columns() const { return nPass < nWidth ? (nWidth - nPass + nStep - 1) / nStep : 0; }
  int RowsOfSweep(int b) const { return b < nHeight ? (nHeight - b + nStep - 1) / nStep : 0; }

  // The sweeps together cover every row once.
  int Count() const { return bRow ? nWidth : Columns() * nHeight; }

  // visit(j, x, y) for the unit's pixels j = begin .. end − 1, in order.
  template <class Visit>
  void ForRange(int begin, int end, Visit visit) const {
    if (bRow) {
      for (int j = begin; j < end; ++j) visit(j, j, nRow);
      return;
    }
    // The sweep, column and row of pixel begin.
    const int columns = Columns();
    int b = 0, r = begin;
    while (b < nStep && r >= columns * RowsOfSweep(b)) r -= columns * RowsOfSweep(b++);
    if (b == nStep) return;
    int rows = RowsOfSweep(b);
    int xi = r / rows, yi = r % rows;
    for (int j = begin; j < end; ++j) {
      visit(j, nPass + xi * nStep, b + yi * nStep);
      if (++yi < rows) continue;
      yi = 0;
      if (++xi < columns) continue;
      xi = 0;
      do {
        rows = RowsOfSweep(++b);
      } while (rows == 0 && b < nStep);
    }
  }

  // visit(k, x, y) for the pixels k = begin .. end − 1 of the compute order.
  template <class Visit>
  void ForComputeRange(int begin, int end, Visit visit) const {
    if (bRow) {
      for (int k = begin; k < end; ++k) visit(k, k, nRow);
      return;
    }
    int xi = begin / nHeight, y = begin % nHeight;
    for (int k = begin; k < end; ++k) {
      visit(k, nPass + xi * nStep, y);
      if (++y < nHeight) continue;
      y = 0;
      ++xi;
    }
  }

  // Where the unit's last pixel (in the render's order) stands in the compute order; the
  // unit must have pixels.
  int LastInComputeOrder() const {
    if (bRow) return nWidth - 1;
    const int b = (nStep < nHeight ? nStep : nHeight) - 1;  // the last sweep with rows
    return (Columns() - 1) * nHeight + b + (RowsOfSweep(b) - 1) * nStep;
  }
};

// Pictures larger than this in both dimensions are rendered row by row from the top;
// smaller ones in interleaved column passes. Only pictures within it in both dimensions
// have planes.
constexpr int kPlaneLimit = 1024;

// How a picture of w × h is cut into units: passes, or rows.
struct CUnitPlan {
  int nWidth = 0, nHeight = 0;
  bool bRowMode = false;
  int nPassCount = 0;  // pass mode: the number of passes

  static CUnitPlan For(int w, int h) {
    CUnitPlan plan;
    plan.nWidth = w;
    plan.nHeight = h;
    plan.bRowMode = w > kPlaneLimit && h > kPlaneLimit;
    const long long pixels = static_cast<long long>(w) * h;
    plan.nPassCount = pixels <= 76800 ? 30 : static_cast<int>(pixels * 0.0001);
    return plan;
  }
  static bool HasPlanes(int w, int h) { return w <= kPlaneLimit && h <= kPlaneLimit; }
  int Units() const { return bRowMode ? nHeight : nPassCount; }
  // The pixels of unit u (units counted from 0 in the render's order: passes 0, 1, …, or
  // rows from the top, H − 1 down to 0).
  CUnitOrder Unit(int u) const {
    CUnitOrder order;
    order.bRow = bRowMode;
    order.nRow = bRowMode ? nHeight - 1 - u : 0;
    order.nWidth = nWidth;
    order.nHeight = nHeight;
    order.nStep = nPassCount;
    order.nPass = bRowMode ? 0 : u;
    return order;
  }
  bool operator==(const CUnitPlan&) const = default;
};
