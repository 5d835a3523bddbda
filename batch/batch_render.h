// plovenar --render and --open: a parameter file rendered, or a picture opened, and saved
// without any window or view, through the same render driver, pixel rules, operators and
// files as the windowed program.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs the command line (without the program name). Returns the exit code: 0 when the
// picture was saved, 1 on an error (reported on err), 2 for a usage error. --help goes
// to out.
int RunBatchRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool bProgress);
