/*
 * Computes the pixels of a job's units in chunks that may run on several threads at once. Prepare
 * runs first, once the units and pBits are set: it lays out where each unit's pixels and chunks
 * begin and sizes the results. ComputeUnitChunk finds its unit and share of pixels from that
 * layout, then maps, iterates and colours them block by block. Concurrent calls need different k:
 * they read the same job, but each writes its own pixels and its own entry of chunks.
 */
#include "render/render_unit.h"

#include <algorithm>
#include <climits>

#include "base/truncate.h"
#include "render/orbit_statistics.h"

namespace {

// This thread's orbit arrays for the statistics filters, zero where the engine never
// writes (element 0), grown as a render needs.
void ThreadOrbitArrays(int nSize, double*& pA, double*& pB) {
  // The arrays outlive the call, so later chunks on this thread reuse them. The pointers handed
  // out hold until a larger request on the same thread reallocates.
  thread_local std::vector<double> a, b;
  const std::size_t size = static_cast<std::size_t>(nSize);
  if (a.size() < size) {
    a.assign(size, 0.0);
    b.assign(size, 0.0);
  }
  pA = a.data();
  pB = b.data();
}

}  // namespace

void CUnitJob::Prepare(int nChunkCount) {
  const int nUnits = static_cast<int>(units.size());
  // Rounded up: 16 chunks over 3 units give (16 + 2) / 3 = 6 each, 18 in all. The inner max keeps
  // an empty job from dividing by zero.
  const int nPerUnit = std::max(1, (nChunkCount + nUnits - 1) / std::max(nUnits, 1));
  // Running totals with a leading 0: units of 100 and 50 pixels give 0, 100, 150, so unit u spans
  // entries u to u + 1.
  unitPixels.assign(1, 0);
  unitChunks.assign(1, 0);
  for (const CUnitOrder& unit : units) {
    const int n = unit.Count();
    unitPixels.push_back(unitPixels.back() + n);
    // A unit gets no more chunks than pixels, but at least one even when empty, so the totals
    // strictly increase and a unit's chunk count can be a divisor.
    unitChunks.push_back(unitChunks.back() + std::clamp(nPerUnit, 1, std::max(n, 1)));
  }
  nChunks = unitChunks.back();
  nCommitted = 0;
  // Units written in place need no room of their own for their pixels.
  const std::size_t nKept = pBits ? 0 : static_cast<std::size_t>(unitPixels.back());
  planes.resize(nKept);
  bgr.resize(nKept);
  chunks.assign(static_cast<std::size_t>(nChunks), CChunkResult{});
}

void ComputeUnitChunk(CUnitJob& job, int k) {
  // A copy, because the orbit pointers set below belong to this thread while the job is shared.
  CEngineSettings settings = job.settings;
  double* pOrbitA = nullptr;
  double* pOrbitB = nullptr;
  if (job.bOrbitStats) {
    ThreadOrbitArrays(job.nOrbitArraySize, pOrbitA, pOrbitB);
    settings.pOrbitX = pOrbitA;
    settings.pOrbitY = pOrbitB;
  }
  HandToEngine(job.initialize, settings);  // this thread's engine record
  bool bFdError = false;
  // The unit of the chunk, and the chunk's share of its pixels.
  const std::size_t u =
      static_cast<std::size_t>(std::upper_bound(job.unitChunks.begin(), job.unitChunks.end(), k) -
                               job.unitChunks.begin() - 1);
  // With unitChunks 0, 6, 12, 18 and k = 6, the first entry above k is 12 at index 2, so u is 1
  // and the chunk is that unit's first.
  const CUnitOrder& order = job.units[u];
  const int nUnitChunks = job.unitChunks[u + 1] - job.unitChunks[u];
  // 64 bits wide, so that n * nth cannot overflow an int.
  const long long nth = k - job.unitChunks[u];
  const int n = order.Count();
  // 100 pixels in 3 chunks split as 0–33, 33–66 and 66–100, ends excluded: one chunk's end is the
  // next one's begin, so no pixel is lost or done twice.
  const int begin = static_cast<int>(n * nth / nUnitChunks);
  const int end = static_cast<int>(n * (nth + 1) / nUnitChunks);
  const std::size_t nFirstPixel = static_cast<std::size_t>(job.unitPixels[u]);
  const int nLast = n > 0 ? order.LastInComputeOrder() : -1;
  bool bLast = false;
  CPixelState s;
  int nMaxReached = INT_MIN;
  // Blocks of pixels: map them, run their orbits in one engine call (several at once
  // where the engine can), then colour them.
  constexpr int kBlock = 512;
  double cx[kBlock], cy[kBlock], zx[kBlock], zy[kBlock];
  int px[kBlock], py[kBlock];
  CComplex julias[kBlock];
  EngineResult records[kBlock];
  int j0 = begin;
  // The flag is read once per block, so up to 512 pixels are still computed after a cancel.
  // Relaxed order is enough because no other data is passed through it.
  for (; j0 < end && !job.bCancelled.load(std::memory_order_relaxed); j0 += kBlock) {
    const int count = std::min(kBlock, end - j0);
    order.ForComputeRange(j0, j0 + count, [&](int j, int x, int y) {
      const int b = j - j0;
      px[b] = x;
      py[b] = y;
      CComplex julia = job.julia0, c, z0;
      MapPointByRule(job.map, {job.planeX[static_cast<std::size_t>(x)],
                               job.planeY[static_cast<std::size_t>(y)]},
                     julia, c, z0);
      julias[b] = julia;
      cx[b] = c.re;
      cy[b] = c.im;
      zx[b] = z0.re;
      zy[b] = z0.im;
    });
    int indices[kBlock];
    if (job.bOrbitStats) {
      // The arrays hold one orbit: its statistics are taken before the next call.
      for (int b = 0; b < count; ++b) {
        EngineResult& r = records[b];
        job.formulae(&r, job.nFormula, job.nFilter, job.nColorMethod, job.nBailout, job.nLimit,
                     cx[b], cy[b], zx[b], zy[b]);
        // The cap keeps the statistics from reading past the end of the orbit arrays.
        const int nSamples = std::min(frm::T(r.dIndex), job.nOrbitArraySize);
        const COrbitStatistics stats = ComputeOrbitStatistics(
            job.nFilter, job.nFdVariant, job.dBayFactor1, pOrbitA, pOrbitB, nSamples);
        bFdError = bFdError || stats.bFdError;
        indices[b] = stats.nIndex;
        r.dRed = stats.dChannel1;
        r.dGreen = stats.dChannel2;
        r.dBlue = stats.dChannel3;
      }
    } else if (job.batch) {
      job.batch(records, count, job.nFormula, job.nFilter, job.nColorMethod, job.nBailout,
                job.nLimit, cx, cy, zx, zy);
    } else {
      for (int b = 0; b < count; ++b) {
        job.formulae(&records[b], job.nFormula, job.nFilter, job.nColorMethod, job.nBailout,
                     job.nLimit, cx[b], cy[b], zx[b], zy[b]);
      }
    }
    // The colour of pixel b of the block: its index, channels and colour.
    auto colour = [&](int b, double ch[3], int rgb[3]) {
      const EngineResult& r = records[b];
      const int nIndex = job.bOrbitStats ? indices[b] : frm::T(r.dIndex);
      ColorRecord(job.color, job.bSeparation, nIndex, r.dIndex, r.dRed, r.dGreen, r.dBlue, ch,
                  rgb);
      return nIndex;
    };
    for (int b = 0; b < count; ++b) {
      double ch[3];
      int rgb[3];
      const int nIndex = colour(b, ch, rgb);
      if (nIndex > nMaxReached) nMaxReached = nIndex;
      const CPlaneEntry entry{nIndex, frm::T(ch[0]), frm::T(ch[1]), frm::T(ch[2])};
      const std::array<std::uint8_t, 3> bgr{static_cast<std::uint8_t>(rgb[2]),
                                            static_cast<std::uint8_t>(rgb[1]),
                                            static_cast<std::uint8_t>(rgb[0])};
      if (job.pBits) {
        // In place, a pixel goes by its position in the picture: with rows of 640, x = 5 and y = 2
        // give i = 1285 and byte 3855.
        const std::size_t i = static_cast<std::size_t>(py[b]) * job.nRowPixels +
                              static_cast<std::size_t>(px[b]);
        if (job.pPlanes) job.pPlanes[i] = entry;
        std::copy(bgr.begin(), bgr.end(), job.pBits + 3 * i);
      } else {
        // Here pixels lie in compute order after those of earlier units, so a reader must walk the
        // unit in that same order.
        const std::size_t j = nFirstPixel + static_cast<std::size_t>(j0 + b);
        job.planes[j] = entry;
        job.bgr[j] = bgr;
      }
    }
    // The state of the unit's last pixel is what the unit leaves.
    const int b = nLast - j0;
    // With nLast = 1023, the block at 0 gives b = 1023 and is passed over, while the block at 512
    // gives b = 511 and records the state. An empty unit's -1 never matches.
    if (b < 0 || b >= count) continue;
    bLast = true;
    s.r = records[b];
    s.nIndex = colour(b, s.ch, s.rgb);
    s.x = px[b];
    s.y = py[b];
    s.julia = julias[b];
    s.c = {cx[b], cy[b]};
    s.z0 = {zx[b], zy[b]};
  }
  // A cancelled chunk reports too, covering only its finished blocks; with none finished,
  // nMaxReached stays INT_MIN.
  CChunkResult& out = job.chunks[static_cast<std::size_t>(k)];
  out.bLast = bLast;
  out.bFdError = bFdError;
  out.nMaxReached = nMaxReached;
  out.last = s;
}
