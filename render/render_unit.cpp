#include "render/render_unit.h"

#include <algorithm>
#include <climits>

#include "base/truncate.h"

void CUnitJob::Prepare(int nChunkCount) {
  const int n = static_cast<int>(pixels.size());
  nChunks = std::clamp(nChunkCount, 1, std::max(n, 1));
  planes.resize(pixels.size());
  bgr.resize(pixels.size());
  chunks.assign(static_cast<std::size_t>(nChunks), CChunkResult{});
}

void ComputeUnitChunk(CUnitJob& job, int k) {
  HandToEngine(job.initialize, job.settings);  // this thread's engine record
  const int n = static_cast<int>(job.pixels.size());
  const int begin = static_cast<int>(static_cast<long long>(n) * k / job.nChunks);
  const int end = static_cast<int>(static_cast<long long>(n) * (k + 1) / job.nChunks);
  CPixelState s;
  s.julia = job.julia0;
  int nMaxReached = INT_MIN;
  // Blocks of pixels: map them, run their orbits in one engine call (several at once
  // where the engine can), then colour them.
  constexpr int kBlock = 64;
  double cx[kBlock], cy[kBlock], zx[kBlock], zy[kBlock];
  CComplex julias[kBlock];
  EngineResult records[kBlock];
  int j0 = begin;
  for (; j0 < end && !job.bCancelled.load(std::memory_order_relaxed); j0 += kBlock) {
    const int count = std::min(kBlock, end - j0);
    for (int b = 0; b < count; ++b) {
      const CUnitPixel p = job.pixels[static_cast<std::size_t>(j0 + b)];
      CComplex julia = job.julia0, c, z0;
      MapPointByRule(job.map, {job.planeX[static_cast<std::size_t>(p.x)],
                               job.planeY[static_cast<std::size_t>(p.y)]},
                     julia, c, z0);
      julias[b] = julia;
      cx[b] = c.re;
      cy[b] = c.im;
      zx[b] = z0.re;
      zy[b] = z0.im;
    }
    if (job.batch) {
      job.batch(records, count, job.nFormula, job.nFilter, job.nColorMethod, job.nBailout,
                job.nLimit, cx, cy, zx, zy);
    } else {
      for (int b = 0; b < count; ++b) {
        job.formulae(&records[b], job.nFormula, job.nFilter, job.nColorMethod, job.nBailout,
                     job.nLimit, cx[b], cy[b], zx[b], zy[b]);
      }
    }
    for (int b = 0; b < count; ++b) {
      const std::size_t j = static_cast<std::size_t>(j0 + b);
      s.r = records[b];
      s.nIndex = frm::T(s.r.dIndex);
      ColorRecord(job.color, job.bSeparation, s.nIndex, s.r.dIndex, s.r.dRed, s.r.dGreen,
                  s.r.dBlue, s.ch, s.rgb);
      if (s.nIndex > nMaxReached) nMaxReached = s.nIndex;
      job.planes[j] = CPlaneEntry{s.nIndex, frm::T(s.ch[0]), frm::T(s.ch[1]), frm::T(s.ch[2])};
      job.bgr[j] = {static_cast<std::uint8_t>(s.rgb[2]), static_cast<std::uint8_t>(s.rgb[1]),
                    static_cast<std::uint8_t>(s.rgb[0])};
      s.x = job.pixels[j].x;
      s.y = job.pixels[j].y;
      s.julia = julias[b];
      s.c = {cx[b], cy[b]};
      s.z0 = {zx[b], zy[b]};
    }
  }
  CChunkResult& out = job.chunks[static_cast<std::size_t>(k)];
  out.bAny = end > begin;
  out.nMaxReached = nMaxReached;
  out.last = s;
}
