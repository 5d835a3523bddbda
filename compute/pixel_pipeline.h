// The one way a fractal pixel is computed, whether a whole unit of a render or a single
// pixel is asked for: the pixel's plane point becomes c and z0, the engine runs the orbit
// (several at once where it can), the statistics filters replace the channels, and the
// record becomes a colour index, channel values and a colour.
#pragma once

#include <climits>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/frm_core.h"
#include "image/gradient.h"
#include "image/pixel_planes.h"
#include "compute/deep_render.h"
#include "compute/engine_settings.h"
#include "plane/pixel_rules.h"

// The plane coordinate of every column and row of one render window (a pixel's lower-left
// corner).
struct CPlaneTables {
  std::vector<double> x, y;
};

// Everything a pixel needs, taken from its view when its unit is handed to the workers.
struct CPixelRecipe {
  PFN_INITIALIZE initialize = nullptr;
  PFN_FORMULAE formulae = nullptr;
  PFN_FORMULAE_BATCH batch = nullptr;  // may be missing: then point by point
  CMapRule map;
  CColorRule color;
  CEngineSettings settings;  // without orbit arrays: each thread has its own
  bool bSeparation = true;
  int nFormula = 1, nFilter = 0, nColorMethod = 0, nBailout = 4;
  int nLimit = 0;  // the iteration limit handed to the engine
  // The statistics filters: the engine fills orbit arrays of nOrbitArraySize samples, one
  // pixel at a time, and the channels come from their statistics.
  bool bOrbitStats = false;
  int nFdVariant = 0;
  double dBayFactor1 = 1.0;
  int nOrbitArraySize = 0;
  CComplex julia0;  // the Julia constant as the render last left it
  std::shared_ptr<const CPlaneTables> tables;
  // A deep render's pixels iterate through the engine's perturbed entry instead.
  PFN_FORMULAE_PERTURBED perturbed = nullptr;
  PFN_FORMULAE_PERTURBED_BATCH perturbedBatch = nullptr;
  std::shared_ptr<const CDeepRender> deep;
  // The gradient colour rule, when it is on: the engine then gives every pixel's
  // continuous value too (a block at once through continuousBatch where the library has
  // it, else one pixel at a time), and the gradient colours the pixel. Null: the colour
  // rule alone, as ever.
  std::shared_ptr<const CGradientTable> gradient;
  PFN_CONTINUOUS continuous = nullptr;
  PFN_FORMULAE_BATCH_CONTINUOUS continuousBatch = nullptr;
  PFN_FORMULAE_PERTURBED_BATCH_CONTINUOUS perturbedContinuousBatch = nullptr;  // deep blocks
  double dPixelSize = 1;  // plane units per pixel: the distance estimate in pixels

  bool operator==(const CPixelRecipe&) const = default;
};

// What one pixel leaves behind: the state the view shows of its render's last pixel.
struct CPixelState {
  int x = 0, y = 0;
  CComplex julia, c, z0;  // julia: the Julia constant after this pixel
  EngineResult r{};
  int nIndex = 0;
  double ch[3] = {};
  int rgb[3] = {};
};

// Up to kBlock pixels computed together.
class CPixelBlock {
 public:
  static constexpr int kBlock = 512;

  // Maps pixels (px[i], py[i]), i < count, and runs their orbits. The thread's engine
  // record must hold the recipe's settings, with pOrbitA and pOrbitB as its orbit arrays
  // for the statistics filters (nOrbitArraySize each). Returns whether a
  // fractal-dimension variant outside 1..10 was met.
  bool Compute(const CPixelRecipe& recipe, int count, const int* px, const int* py,
               const double* pOrbitA, const double* pOrbitB);

  // Pixel i's colour index, channel values and colour (red, green, blue). Inline: a render
  // colours every pixel through here.
  int Colour(const CPixelRecipe& recipe, int i, double ch[3], int rgb[3]) const {
    const EngineResult& rec = m_records[i];
    const int nIndex = recipe.bOrbitStats ? m_indices[i] : frm::T(rec.dIndex);
    ColorRecord(recipe.color, recipe.bSeparation, nIndex, rec.dIndex, rec.dRed, rec.dGreen,
                rec.dBlue, ch, rgb);
    return nIndex;
  }
  // Everything pixel i leaves.
  CPixelState State(const CPixelRecipe& recipe, int i) const;
  // What the gradient sees of pixel i, whose index and channels Colour gave: the engine's
  // continuous value, or with a filter or colour method the first channel they made.
  CContinuousEntry ContinuousOf(const CPixelRecipe& recipe, int i, int nIndex,
                                const double ch[3]) const;


 private:
  bool ComputeDeep(const CPixelRecipe& recipe, int count, const double* pOrbitA,
                   const double* pOrbitB);
  // Pixel i's channels and index from the statistics of the orbit in the arrays.
  bool TakeStatistics(const CPixelRecipe& recipe, int i, const double* pOrbitA,
                      const double* pOrbitB);

  int m_px[kBlock], m_py[kBlock];
  double m_cx[kBlock], m_cy[kBlock], m_zx[kBlock], m_zy[kBlock];
  CComplex m_julia[kBlock];
  EngineResult m_records[kBlock];
  int m_indices[kBlock];  // the statistics filters' colour indices
  EngineContinuous m_continuous[kBlock];  // with a gradient only
  EngineContinuous m_one;                 // where the engine writes one pixel's
  CComplex m_c[kBlock], m_z0[kBlock];
  std::unique_ptr<CDeepScratch> m_pDeepScratch;  // made for the first deep block
};

// The plane entry and picture bytes (blue, green, red) of a coloured pixel.
inline CPlaneEntry PlaneEntryOf(int nIndex, const double ch[3]) {
  return CPlaneEntry{nIndex, frm::T(ch[0]), frm::T(ch[1]), frm::T(ch[2])};
}

// Pixel (x, y) alone, through the same block: on the calling thread, whose engine record
// it sets. Orbit arrays for the statistics filters are made for the call.
CPixelState ComputeSinglePixel(const CPixelRecipe& recipe, int x, int y);

// A pair of orbit arrays for the statistics filters, zero where the engine never writes
// (element 0). Both always have the same size.
struct COrbitArrays {
  std::vector<double> a, b;

  // At least nSize elements each; throws std::bad_alloc when that much cannot be had, and
  // then holds none.
  void Reserve(int nSize);
  void Free();
};

// Orbits longer than this share one pair of arrays per job, used by one thread at a time:
// a pair for every worker, kept as long as it lives, would hold gigabytes.
constexpr int kMaxThreadOrbitSamples = 1 << 22;  // 32 MiB an array

// This thread's pair, for orbits of at most kMaxThreadOrbitSamples.
COrbitArrays& ThreadOrbitArrays();

// The pair a job's chunks share for the longest orbits.
struct CSharedOrbitArrays {
  std::mutex mutex;  // held by the one chunk that uses the arrays
  COrbitArrays arrays;
};

// The arrays a chunk of orbits of nSize samples fills: the thread's own pair up to
// kMaxThreadOrbitSamples, else the job's shared pair, locked in lock for the chunk. Throws
// std::bad_alloc when they cannot be had.
COrbitArrays& OrbitArraysFor(int nSize, CSharedOrbitArrays& shared,
                             std::unique_lock<std::mutex>& lock);
