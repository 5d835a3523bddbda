// The parameter-file reader on any text: binary input is refused; anything else reads
// into a set whose written file reads back as the same set (compared as written text,
// so that NaN counts as itself).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "persist/parameter_file.h"
#include "persist/text_fields.h"

namespace {

std::string Cycle(const std::string& text) {
  CParameterSet set;
  int bNewViewOnZoom = 1;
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
  if (!NonParameterReason(once).empty() || Cycle(once) != once) std::abort();
  return 0;
}
