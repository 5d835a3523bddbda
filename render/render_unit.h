// Consecutive work units of the fast render path as a job of their own: everything their
// pixels need, taken from the view when the job starts, and what they give. Worker threads
// compute its chunks in any order, each pixel depending only on the job and writing only
// its own results; the view commits the results to its picture and planes afterwards, unit
// by unit on its own thread, so units can be computed while the window goes on.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/frm_core.h"
#include "image/pixel_planes.h"
#include "render/engine_settings.h"
#include "render/pixel_rules.h"
#include "render/unit_order.h"

// What one pixel leaves in the view's per-pixel fields.
struct CPixelState {
  int x = 0, y = 0;
  CComplex julia, c, z0;
  EngineResult r{};
  int nIndex = 0;
  double ch[3] = {};
  int rgb[3] = {};
};

// A chunk of one unit: its highest colour index, and the state of the unit's last pixel if
// the chunk computed it.
struct CChunkResult {
  bool bLast = false;
  bool bFdError = false;  // a fractal-dimension variant outside 1..10 was met
  int nMaxReached = 0;
  CPixelState last;
};

struct CUnitJob {
  // Taken when the unit starts.
  CMapRule map;
  CColorRule color;
  CEngineSettings settings;
  PFN_INITIALIZE initialize = nullptr;
  PFN_FORMULAE formulae = nullptr;
  PFN_FORMULAE_BATCH batch = nullptr;  // may be missing: then point by point
  int nFormula = 1, nFilter = 0, nColorMethod = 0, nBailout = 4, nLimit = 0, bSeparation = 1;
  // The statistics filters: each thread fills orbit arrays of its own, one pixel at a
  // time, and the channels come from their statistics.
  bool bOrbitStats = false;
  int nFdVariant = 0;
  double dBayFactor1 = 1.0;
  int nOrbitArraySize = 0;
  std::vector<double> planeX, planeY;  // plane coordinate of each column and row
  CComplex julia0;                     // the Julia constant the job starts with
  std::vector<CUnitOrder> units;       // the units' pixels, in the render's order of units
  // Where each unit's pixels and chunks begin among the job's (one entry more than units).
  std::vector<int> unitPixels, unitChunks;
  int nChunks = 1;
  // What the units give, pixel for pixel in their compute orders, and chunk for chunk.
  std::vector<CPlaneEntry> planes;
  std::vector<std::array<std::uint8_t, 3>> bgr;
  // Where a unit that nothing reads while it is computed writes its pixels instead: the
  // picture's bits and planes (or none), rows of nRowPixels. Each pixel is written by one
  // thread only, so the chunks need no order.
  std::uint8_t* pBits = nullptr;
  CPlaneEntry* pPlanes = nullptr;
  std::size_t nRowPixels = 0;
  std::vector<CChunkResult> chunks;
  // Set when the view no longer wants the unit: the chunks stop early.
  std::atomic<bool> bCancelled{false};

  int nCommitted = 0;  // units the view has committed (the view's thread only)

  // Shares about nChunkCount chunks among the units and sizes the results, for the pixels
  // too unless they are written in place (pBits set).
  void Prepare(int nChunkCount);
};

// Computes chunk k of the job (any thread; each thread keeps its own engine record).
void ComputeUnitChunk(CUnitJob& job, int k);
