// Prints digest lines: an FNV-1a hash over the bits of every result on a grid of the
// default window, one line per formula (Mandelbrot and Julia mode), per filter and per
// colour method, and for the batch entry point, which must also match the single calls.
// Two builds of frm_core with different optimisation must print the same.
#include <cinttypes>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "compute/formula_library.h"

namespace {

std::uint64_t Mix(std::uint64_t hash, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  return hash;
}

// NaNs compare as one value: which NaN payload an operation yields when both operands are
// NaN depends on operand order the compiler may swap, and the program treats every NaN alike.
std::uint64_t MixValues(std::uint64_t hash, const double* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const double v = std::isnan(values[i]) ? std::numeric_limits<double>::quiet_NaN() : values[i];
    hash = Mix(hash, &v, sizeof v);
  }
  return hash;
}

}  // namespace

int main() {
  CFormulaLibrary library;
  if (library.Load() != CFormulaLibrary::EStatus::Loaded) {
    std::fprintf(stderr, "engine_digest: %s\n", library.ErrorText().c_str());
    return 1;
  }
  const int w = 64;
  const int h = 48;
  const int maxIter = 500;
  std::vector<double> orbitX(maxIter + 1), orbitY(maxIter + 1);
  auto grid = [&](int formula, int filter, int method, int julia) {
    library.Initialize()(julia, 1, 0.02, 1.0, 1.0, 20.0, 150.0, orbitX.data(), orbitY.data(), 2,
                         2, 2, 143, 58, 27);
    std::uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const double px = -7.0 / 3.0 + x * (14.0 / 3.0) / w;
        const double py = -1.75 + y * 3.5 / h;
        const double cx = julia ? -0.74 : px;
        const double cy = julia ? 0.18 : py;
        EngineResult r;
        library.Formulae()(&r, formula, filter, method, 4, maxIter, cx, cy, px, py);
        const double fields[4] = {r.dIndex, r.dRed, r.dGreen, r.dBlue};
        hash = MixValues(hash, fields, 4);
        if (filter == 27 || filter == 28 || (filter >= 33 && filter <= 38)) {
          const std::size_t n = r.dIndex > 1 ? static_cast<std::size_t>(r.dIndex) : 1;
          hash = MixValues(hash, orbitX.data() + 1, n - 1);
          hash = MixValues(hash, orbitY.data() + 1, n - 1);
        }
      }
    }
    return hash;
  };
  for (int formula = 1; formula <= 60; ++formula) {
    std::printf("formula %2d %016" PRIx64 " %016" PRIx64 "\n", formula, grid(formula, 0, 0, 0),
                grid(formula, 0, 0, 1));
  }
  for (int filter = 1; filter <= 38; ++filter) {
    std::printf("filter %2d %016" PRIx64 " %016" PRIx64 "\n", filter, grid(1, filter, 0, 0),
                grid(10, filter, 0, 1));
  }
  for (int method = 1; method <= 39; ++method) {
    std::printf("method %2d %016" PRIx64 " %016" PRIx64 "\n", method, grid(1, 0, method, 0),
                grid(29, 9, method, 0));
  }
  // The batch entry point over the same grid: its hash must equal the single calls'.
  for (int formula : {1, 10, 11, 12, 13, 29}) {
    library.Initialize()(0, 1, 0.02, 1.0, 1.0, 20.0, 150.0, nullptr, nullptr, 2, 2, 2, 143, 58, 27);
    std::vector<double> cx, cy;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        cx.push_back(-7.0 / 3.0 + x * (14.0 / 3.0) / w);
        cy.push_back(-1.75 + y * 3.5 / h);
      }
    }
    std::vector<EngineResult> results(cx.size());
    library.FormulaeBatch()(results.data(), static_cast<int>(cx.size()), formula, 0, 0, 4, maxIter,
                            cx.data(), cy.data(), cx.data(), cy.data());
    std::uint64_t hash = 14695981039346656037ull;
    for (const EngineResult& r : results) {
      const double fields[4] = {r.dIndex, r.dRed, r.dGreen, r.dBlue};
      hash = MixValues(hash, fields, 4);
    }
    const std::uint64_t single = grid(formula, 0, 0, 0);
    std::printf("batch %2d %016" PRIx64 " %s\n", formula, hash, hash == single ? "same" : "DIFFERS");
    if (hash != single) return 1;
  }
  return 0;
}
