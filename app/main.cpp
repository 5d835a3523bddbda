// The program: the desktop window, or with --render (or --help) a parameter file rendered
// to a picture without any window or display.
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "app/program.h"
#include "batch/batch_render.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Options belong to the command-line renderer; a plain name is a picture to open.
  const bool bBatch =
      std::any_of(args.begin(), args.end(), [](const std::string& a) { return a.rfind('-', 0) == 0; });
  if (bBatch) {
    return RunBatchRender(args, std::cerr, isatty(STDERR_FILENO) != 0);
  }
  return RunWindowedProgram(argc, argv);
}
