// MapColors: the picture recomputed from its per-pixel planes under new colour settings.
#include "image/fold.h"
#include "image/gradient.h"
#include "image/image_buffer.h"
#include "image/separation.h"

namespace {

// start + step × v in 32-bit wrap-around arithmetic, folded to 0..255.
inline std::uint8_t MapChannel(std::uint32_t start, std::uint32_t step, std::int32_t v) {
  // Unsigned arithmetic because a signed overflow would be undefined. Wrapping at 2^32, a multiple
  // of the fold's period 512, leaves the colour wave unbroken. Start 250, step 3 and v 4 give 262,
  // which folds to 249.
  return Fold(static_cast<std::int32_t>(start + step * static_cast<std::uint32_t>(v)));
}

}  // namespace

// Returns 0 with the pixels unchanged when the planes don't fit or the block can't be had for
// writing, 1 once every pixel is rewritten.
int CImageBuffer::MapColors(int nStepRed, int nStepGreen, int nStepBlue, int nStartRed,
                            int nStartGreen, int nStartBlue, const CPixelPlanes& planes,
                            int nOrder) {
  // The planes must describe every pixel of the picture, row for row.
  const CSize size = GetSize();
  // The non-const GetBits goes through Writable, so a leased picture is already copied here, and
  // Changes goes up even if the sizes then differ.
  if (!GetBits() || planes.Width() != size.cx || planes.Height() != size.cy) return 0;
  const int* sources = SeparationSources(nOrder);
  const std::uint32_t stepR = static_cast<std::uint32_t>(nStepRed);
  const std::uint32_t stepG = static_cast<std::uint32_t>(nStepGreen);
  const std::uint32_t stepB = static_cast<std::uint32_t>(nStepBlue);
  const std::uint32_t startR = static_cast<std::uint32_t>(nStartRed);
  const std::uint32_t startG = static_cast<std::uint32_t>(nStartGreen);
  const std::uint32_t startB = static_cast<std::uint32_t>(nStartBlue);
  const CPlaneEntry* e = planes.Entries();
  CDibBlock* main = Writable();
  if (!main) return 0;
  std::uint8_t* p = main->Bits();
  const std::size_t n = main->PixelCount();
  for (std::size_t i = 0; i < n; ++i, ++e, p += 3) {
    const std::int32_t channels[3] = {e->nChannel1, e->nChannel2, e->nChannel3};
    // Index 0 is black whatever the start values are; without this test such a pixel would take a
    // colour from its channels.
    if (e->nIndex == 0) {
      p[0] = p[1] = p[2] = 0;
      continue;
    }
    // sources[0] picks the channel that feeds red, which is stored last in the pixel.
    p[2] = MapChannel(startR, stepR, channels[sources[0]]);
    p[1] = MapChannel(startG, stepG, channels[sources[1]]);
    p[0] = MapChannel(startB, stepB, channels[sources[2]]);
  }
  return 1;
}

int CImageBuffer::MapGradient(const CPixelPlanes& planes, const CGradientTable& table) {
  const CSize size = GetSize();
  if (!GetBits() || planes.Width() != size.cx || planes.Height() != size.cy) return 0;
  // Null when the planes keep no continuous values; e then runs in step with p, one entry a pixel.
  const CContinuousEntry* e = planes.Continuous();
  if (!e) return 0;
  CDibBlock* main = Writable();
  if (!main) return 0;
  std::uint8_t* p = main->Bits();
  const std::size_t n = main->PixelCount();
  for (std::size_t i = 0; i < n; ++i, ++e, p += 3) {
    std::uint8_t rgb[3];
    table.Colour(*e, rgb);
    // The table gives red first, the block stores blue first.
    p[0] = rgb[2];
    p[1] = rgb[1];
    p[2] = rgb[0];
  }
  return 1;
}
