// CLimitCounts: how a picture's pixels stood to the iteration limit they were computed
// with, gathered from their colour indices while the units are computed (a compare and an
// increment a pixel: nothing of the pixel changes). Where no filter replaces it, the index
// of a pixel is its orbit's step count plus one, and a pixel that ran to the limit has the
// limit + 1; index 0 (or below: a value no number gave) is a black pixel, no count at all.
#pragma once

#include <array>

struct CLimitCounts {
  // The escaped pixels' indices 1 .. nLimit, in kBins equal parts of that range.
  static constexpr int kBins = 32;

  int nLimit = 0;          // the limit the pixels were computed with (SetLimit)
  long long nAtLimit = 0;  // pixels that ran to the limit
  long long nEscaped = 0;  // pixels that stopped before it
  long long nBlack = 0;
  std::array<long long, kBins> bins{};  // nEscaped, by index
  double dBinsPerIndex = 0;

  void SetLimit(int n) {
    nLimit = n;
    dBinsPerIndex = n > 0 ? static_cast<double>(kBins) / n : 0.0;
  }

  long long Pixels() const { return nAtLimit + nEscaped + nBlack; }
  bool Empty() const { return Pixels() == 0; }

  void Add(int nIndex) {
    if (nIndex > nLimit) {
      ++nAtLimit;
    } else if (nIndex > 0) {
      ++nEscaped;
      // A multiplication rather than a division: this runs for every pixel.
      const int nBin = static_cast<int>((nIndex - 1) * dBinsPerIndex);
      ++bins[static_cast<std::size_t>(nBin < kBins ? nBin : kBins - 1)];
    } else {
      ++nBlack;
    }
  }

  // Another part of the same picture (counted with the same limit).
  void Merge(const CLimitCounts& other) {
    if (other.Empty()) return;
    if (Empty()) SetLimit(other.nLimit);
    nAtLimit += other.nAtLimit;
    nEscaped += other.nEscaped;
    nBlack += other.nBlack;
    for (int i = 0; i < kBins; ++i) bins[static_cast<std::size_t>(i)] += other.bins[static_cast<std::size_t>(i)];
  }

  // Shares of all pixels counted, 0 when there are none.
  double ShareAtLimit() const {
    return Empty() ? 0.0 : static_cast<double>(nAtLimit) / static_cast<double>(Pixels());
  }
};
