// The colour-file reader on any text: what it reads, written and read again, is the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "persist/color_file.h"
#include "persist/parameter_file.h"
#include "persist/text_fields.h"

namespace {

std::string Cycle(const std::string& text) {
  CParameterSet set;
  ReadColorFile(SplitLines(text), set);
  return WriteColorFile(set);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!NonParameterReason(text).empty()) return 0;  // refused before it is read
  const std::string once = Cycle(text);
  if (Cycle(once) != once) std::abort();
  return 0;
}
