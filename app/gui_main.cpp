// The desktop program, started by plovenar when it is given no options.
#include "app/program.h"
#include "base/atomic_file_writer.h"
#include "base/large_buffer.h"

int main(int argc, char** argv) {
  RemoveTemporaryFilesOnSignals();  // a save cut short by a signal leaves nothing behind
  KeepLargeBlocksMapped();  // a long session gives freed pictures back
  return RunWindowedProgram(argc, argv);
}
