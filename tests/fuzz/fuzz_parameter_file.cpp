// The parameter-file reader on any text: binary input is refused; anything else reads
// into a set, and the file written from it settles by its second writing: from there on
// reading and writing gives the same text (compared as text, so that NaN counts as
// itself). Not by the first: sixteen digits cannot hold every double, and at a power of
// ten the nearest double of what was written may round to the decade below
// (1.0000000000000001e23 is written "1e+23", which reads back as 9.999999999999999e+22).
// The nearest double grows with the text, so the text cannot alternate between two forms.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "persist/parameter_file.h"
#include "persist/text_fields.h"

namespace {

std::string Cycle(const std::string& text) {
  CParameterSet set;
  bool bNewViewOnZoom = true;
  ReadParameterFile(SplitLines(text), set, bNewViewOnZoom);
  return WriteParameterFile(set, bNewViewOnZoom);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const bool bRefused = !NonParameterReason(text).empty();
  if (text.find('\0') != std::string::npos && !bRefused) std::abort();
  if (bRefused) return 0;
  const std::string once = Cycle(text);
  if (!NonParameterReason(once).empty()) std::abort();
  const std::string twice = Cycle(once);
  if (Cycle(twice) != twice) std::abort();
  return 0;
}
