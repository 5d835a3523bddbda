// The desktop program, started by plovenar when it is given no options.
#include "app/program.h"
#include "base/atomic_file_writer.h"

int main(int argc, char** argv) {
  RemoveTemporaryFilesOnSignals();  // a save cut short by a signal leaves nothing behind
  return RunWindowedProgram(argc, argv);
}
