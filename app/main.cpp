// The program. With --render (or --help) it renders a parameter file to a picture without
// any window; otherwise, until the window shell lands, it shows a console preview of
// formula 1 from frm_core.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "batch/batch_render.h"
#include "render/formula_library.h"

namespace {

int ConsolePreview() {
  CFormulaLibrary library;
  if (library.Load() != CFormulaLibrary::EStatus::Loaded) {
    std::fprintf(stderr, "plovenar: cannot bind %s: %s\n", kFormulaLibraryFile,
                 library.ErrorText().c_str());
    return 1;
  }
  library.Initialize()(0, 1, 0.02, 1.0, 1.0, 20.0, 150.0, nullptr, nullptr, 2, 2, 2, 143, 58,
                       27);
  const int columns = 78;
  const int rows = 32;
  const char* shades = " .:-=+*#%@";
  for (int row = rows - 1; row >= 0; --row) {
    for (int col = 0; col < columns; ++col) {
      // The default window of a 4:3 picture: (-7/3, 7/3) x (-1.75, 1.75).
      const double cx = -7.0 / 3.0 + col * (14.0 / 3.0) / columns;
      const double cy = -1.75 + row * 3.5 / rows;
      EngineResult result;
      library.Formulae()(&result, 1, 0, 0, 4, 128, cx, cy, cx, cy);
      const int n = static_cast<int>(result.dIndex);
      std::putchar(n > 128 ? '@' : shades[(n * 9) / 129]);
    }
    std::putchar('\n');
  }
  std::puts("Plovenar: the window shell is not built yet; this is frm_core's formula 1.");
  std::puts("Render a parameter file to a picture with: plovenar --render PARAMS.plv");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty()) return RunBatchRender(args, std::cerr, isatty(STDERR_FILENO) != 0);
  return ConsolePreview();
}
