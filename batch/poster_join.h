// plovenar --join: the bands of a poster, rendered apart (on other machines, perhaps), put
// together into one PNG a row at a time, with the parameter file of the whole picture.
#pragma once

#include <ostream>

#include "batch/batch_options.h"

// Joins o.bands into o.strOutput. Returns the exit code: 0 when the poster was written, 1
// on an error (reported on err; nothing is written).
int RunJoin(const CBatchOptions& o, std::ostream& err);
