// The program. With options it is the command-line renderer: a parameter file rendered to
// a picture without any window or display. Otherwise it starts the desktop program, which
// lives in plovenar-gui beside it, so that a command-line render never loads the window
// system's libraries.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "base/atomic_file_writer.h"
#include "base/large_buffer.h"
#include "batch/batch_render.h"
#include "compute/formula_library.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Options belong to the command-line renderer; a plain name is a picture to open.
  const bool bBatch = std::any_of(args.begin(), args.end(),
                                  [](const std::string& a) { return a.rfind('-', 0) == 0; });
  if (bBatch) {
    RemoveTemporaryFilesOnSignals();  // an interrupted save leaves nothing behind
    KeepLargeBlocksMapped();
    return RunBatchRender(args, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
  }
  const std::string gui = CFormulaLibrary::ProgramDirectory() + "plovenar-gui";
  execv(gui.c_str(), argv);
  std::cerr << "plovenar: cannot start " << gui << ": " << std::strerror(errno) << "\n";
  return 1;
}
