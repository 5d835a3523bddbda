// The desktop program, started by plovenar when it is given no options.
#include "app/program.h"

int main(int argc, char** argv) { return RunWindowedProgram(argc, argv); }
