// The separation orders "RGB", "RBG", "GRB", "GBR", "BRG", "BGR" (0..5): which of the
// three channel values feeds red, green and blue. A step and a start value always belong
// to the output channel.
#pragma once

// The channel (0..2) that feeds red, green and blue under order nOrder. An order outside
// 0..5 (only a parameter file can bring one) reads as the default 4, "BRG".
inline const int* SeparationSources(int nOrder) {
  static constexpr int kSources[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                         {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  return kSources[nOrder >= 0 && nOrder <= 5 ? nOrder : 4];
}
