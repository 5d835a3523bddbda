// The pixels of one work unit in the order the render visits them, without listing them.
// Row mode: one row from left to right. Pass mode: pass p covers the columns p, p + s,
// p + 2s, …, and their rows are visited in s interleaved sweeps (rows b, b + s, … in sweep
// b), so the picture sharpens evenly while it grows.
#pragma once

struct CUnitOrder {
  bool bRow = false;
  int nRow = 0;           // row mode: the row
  int nWidth = 0, nHeight = 0;
  int nStep = 1;          // pass mode: s, the number of passes
  int nPass = 0;          // pass mode: p

  int Columns() const { return nPass < nWidth ? (nWidth - nPass + nStep - 1) / nStep : 0; }
  int RowsOfSweep(int b) const { return b < nHeight ? (nHeight - b + nStep - 1) / nStep : 0; }

  int Count() const {
    if (bRow) return nWidth;
    int n = 0;
    for (int b = 0; b < nStep; ++b) n += Columns() * RowsOfSweep(b);
    return n;
  }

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
};
