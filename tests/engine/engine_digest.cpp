// Prints one digest line per formula: an FNV-1a hash over the bits of every result on a
// grid of the default window, in Mandelbrot and Julia mode. Two builds of frm_core with
// different optimisation must print the same lines.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "render/formula_library.h"

namespace {

std::uint64_t Mix(std::uint64_t hash, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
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
  for (int formula = 1; formula <= 60; ++formula) {
    std::uint64_t hash = 14695981039346656037ull;
    for (int julia = 0; julia <= 1; ++julia) {
      library.Initialize()(julia, 1, 0.02, 1.0, 1.0, 20.0, 150.0, nullptr, nullptr, 2, 2, 2,
                           143, 58, 27);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const double px = -7.0 / 3.0 + x * (14.0 / 3.0) / w;
          const double py = -1.75 + y * 3.5 / h;
          const double cx = julia ? -0.74 : px;
          const double cy = julia ? 0.18 : py;
          EngineResult r;
          library.Formulae()(&r, formula, 0, 0, 4, 500, cx, cy, px, py);
          hash = Mix(hash, &r, sizeof r);
        }
      }
    }
    std::printf("formula %2d %016" PRIx64 "\n", formula, hash);
  }
  return 0;
}
