#include "batch/finished_output.h"

#include <vector>

#include "image/image_buffer.h"
#include "image/png_format.h"
#include "persist/plovenar_doc.h"
#include "persist/text_fields.h"
#include "persist/text_file.h"

namespace {

// A PNG a row at a time, so that a band of any width is checked in a row's memory.
bool PngComplete(const std::string& path, CSize size) {
  CPngRowReader reader;
  if (!reader.Open(path) || reader.Width() != static_cast<std::uint32_t>(size.cx) ||
      reader.Height() != static_cast<std::uint32_t>(size.cy)) {
    return false;
  }
  std::vector<std::uint8_t> row(static_cast<std::size_t>(size.cx) * 3);
  for (int y = 0; y < size.cy; ++y) {
    if (!reader.ReadRow(row.data())) return false;
  }
  return reader.Finish();
}

// Lines 3 and 4 (Julia, settled), 17 to 20 (the Julia window) and 23 and 24 (the
// constant): what the render leaves as it finishes.
bool RenderState(std::size_t index) {
  return index == 2 || index == 3 || (index >= 16 && index <= 19) || index == 22 ||
         index == 23;
}

}  // namespace

bool OutputComplete(const std::string& picture, CSize size, const std::string& parameters) {
  if (IsPngPath(picture)) {
    if (!PngComplete(picture, size)) return false;
  } else {
    CImageBuffer image;
    if (image.ReadPicture(picture) != 1 || image.GetSize() != size) return false;
  }
  std::string text;
  if (!ReadTextFile(CompanionPath(picture, "plv"), text)) return false;
  const std::vector<std::string> written = SplitLines(text);
  const std::vector<std::string> expected = SplitLines(parameters);
  if (written.size() != expected.size()) return false;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] != expected[i] && !RenderState(i)) return false;
  }
  return true;
}
