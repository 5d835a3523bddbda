#include "batch/poster_join.h"

#include <cstdio>

#include "base/atomic_file_writer.h"
#include "batch/file_checks.h"
#include "image/png_join.h"
#include "persist/text_file.h"

namespace {

int Error(std::ostream& err, const std::string& text) {
  err << "plovenar: " << text << "\n";
  return 1;
}

}  // namespace

int RunJoin(const CBatchOptions& o, std::ostream& err) {
  const std::string companion = CompanionPath(o.strOutput, "plv");
  for (const std::string& band : o.bands) {
    if (SameFile(band, companion) || SameFile(CompanionPath(band, "plv"), companion)) {
      return Error(err, "will not replace " + companion + ", which belongs to the band " + band);
    }
  }
  // The last band ends on the pixel the whole picture ends on: its parameter file is the
  // whole picture's. It is written beside the poster, the two together or neither.
  const std::string source = CompanionPath(o.bands.back(), "plv");
  std::string text;
  const bool bParameters = ReadTextFile(source, text);
  CAtomicFileWriter plv;
  if (bParameters) {
    if (!plv.Open(companion) || !plv.Write(text.data(), text.size()) ||
        plv.Finish() != CAtomicFileWriter::ECommit::Ok) {
      return Error(err, "cannot write " + companion + ": " + plv.ErrorText());
    }
  }
  std::string why;
  if (!JoinPngBands(o.bands, o.strOutput, why)) {
    plv.Discard();
    return Error(err, "cannot join the bands: " + why);
  }
  if (bParameters && plv.Replace() != CAtomicFileWriter::ECommit::Ok) {
    return Error(err, o.strOutput + " is written, but its parameter file " + companion +
                          " is not: " + plv.ErrorText());
  }
  if (!bParameters) {
    // A parameter file of an earlier poster would describe another picture.
    std::remove(companion.c_str());
    err << "plovenar: warning: " << source << " is missing: " << o.strOutput
        << " has no parameter file beside it\n";
  }
  return 0;
}
