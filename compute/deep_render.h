// CDeepRender: what the pixels of one deep render share. Its reference orbits are computed
// in arbitrary precision by the render's set-up, on a worker; each pixel then iterates its
// difference from them in the engine (_formulae_perturbed). A pixel that outlives them far
// from 0 gets one nearer: the one at the centre of the cell about it that serves, or, where
// none does, one of its own; so no pixel shows a glitch.
#pragma once

#include <atomic>
#include <complex>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "engine/frm_core.h"
#include "plane/deep_place.h"
#include "compute/iteration_limit.h"
#include "plane/pixel_rules.h"
#include "plane/reference_orbit.h"
#include "plane/series_skip.h"
#include "plane/wide_complex.h"

struct CDeepSettings {
  CDeepFrame frame;
  CSize size;
  // The rows pixels are computed for: of a band, its own (from nFirstRow, counted from
  // the bottom); -1: all of size.
  int nFirstRow = 0;
  int nRows = -1;
  int nPower = 2;
  bool bJulia = false;
  CComplex julia;          // the constant of a Julia picture
  CComplex orient{1, 0};   // T
  bool bZeroInit = false;
  int nLimit = 0;
  // What decides whether steps may be skipped: the formula's loop (formula 1 stops on a
  // short step, the others at the bailout) and a filter, which must see every step.
  bool bConvergenceLoop = true;
  int nBailout = 4;
  bool bFilter = false;
  // Off to measure what the skipping saves.
  bool bSkip = true;
  // Off to measure what a reference at a minibrot's nucleus is for (nucleus.h).
  bool bNucleus = true;
  // Off to measure what telling the pixels inside its minibrot at its period saves.
  bool bInside = true;
  // Off only to show what rebasing is for: pixels then restart on the orbit from 0
  // whatever their distance from it, and take no references of their own.
  bool bRebase = true;
  // On only to show what the growth test of short steps is for.
  bool bShortStepsSettle = false;

  // Whether orbits computed for `other` serve these: the same orbits, however long.
  bool SameOrbits(const CDeepSettings& other) const;
};

// The deep settings of a picture of p at size, computed to the iteration limit nLimit.
CDeepSettings DeepSettingsOf(const CParameterSet& p, CSize size, int nLimit);

// Room for a block of deep pixels, their statuses and the engine's scratch.
// A block's continuous values (the gradient): the engine's noted batch, the values with
// their flags, and the thread's target of single calls (_continuous) for pixels on
// references of their own.
struct CDeepNoting {
  PFN_FORMULAE_PERTURBED_BATCH_CONTINUOUS batch = nullptr;
  EngineContinuous* values = nullptr;
  int nFlags = 0;
  EngineContinuous* pTarget = nullptr;
};

struct CDeepScratch {
  static constexpr int kPixels = 512;
  DeepPixel pixels[kPixels];
  int status[kPixels];
  alignas(64) unsigned char lanes[kPixels * FRM_DEEP_SCRATCH_BYTES];
};

class CDeepRender {
 public:
  explicit CDeepRender(CDeepSettings settings);

  const CDeepSettings& Settings() const { return m_settings; }

  // The reference orbits, taken over from last where it computed the same ones (continued
  // if the limit has grown), else computed anew. False when cancelled, or when the centre
  // is not a number.
  bool ComputeReferences(const CDeepRender* last, const std::atomic<bool>* cancel,
                         const std::function<void()>& progress = {});
  // Steps of the reference orbit computed so far, against those it needs.
  int ReferenceStepsDone() const { return m_nStepsDone.load(std::memory_order_relaxed); }
  int ReferenceStepsNeeded() const { return ReferenceSteps(m_settings.nLimit); }

  // Pixel (x, y) through the engine, into result; c and z0 receive its c and z0 rounded to
  // doubles. False when the engine does not cover the formula.
  bool Compute(PFN_FORMULAE_PERTURBED perturbed, EngineResult& result, int nFormula,
               int nFilter, int nColorMethod, int nBailout, int x, int y, CComplex& c,
               CComplex& z0) const;

  // Pixels (px[i], py[i]), i < nCount ≤ CDeepScratch::kPixels, on the render's reference
  // several at once, the few that outlive it one by one on references of their own; with
  // noting, through its batch, with their continuous values.
  void ComputeBlock(PFN_FORMULAE_PERTURBED_BATCH batch, PFN_FORMULAE_PERTURBED perturbed,
                    int nFormula, int nFilter, int nColorMethod, int nBailout, int nCount,
                    const int* px, const int* py, EngineResult* results, CComplex* c,
                    CComplex* z0, CDeepScratch& scratch,
                    const CDeepNoting* noting = nullptr) const;

  // The same for the point at frame coordinates v (a pixel's corner, or any point).
  bool ComputeAt(PFN_FORMULAE_PERTURBED perturbed, EngineResult& result, int nFormula,
                 int nFilter, int nColorMethod, int nBailout, CComplex v, CComplex& c,
                 CComplex& z0) const;
  // The frame coordinates of pixel (x, y)'s corner.
  CComplex PixelPoint(int x, int y) const {
    return {m_x[static_cast<std::size_t>(x)], m_y[static_cast<std::size_t>(y)]};
  }

  // Own references taken by pixels so far.
  int OwnReferences() const;
  // Lets the references pixels took go; the render's own orbits stay.
  void DropOwnReferences() const;
  // Steps every pixel skips on the render's reference.
  int SkippedSteps() const { return m_skip.nSteps; }
  // A pixel's size in the unit its distance estimate comes in (DeepPixel's dUnit).
  double PixelInUnits() const;
  double DistanceUnit() const;  // that unit, 2^−nScale (0 below the double range)

 private:
  // The orbits pixels follow about one point of the frame: the one from 0 at its c, and
  // (Julia pictures, and Mandelbrot pictures whose z0 is not c) the one from its z0.
  struct CReference {
    CComplex at;  // frame coordinates of the point
    std::shared_ptr<const CReferenceOrbit> critical, start;
    // At a minibrot's nucleus: its period, and 2^(P−1) Z_1 … Z_(P−1) (frm_core.h).
    int nNucleusPeriod = 0;
    CWideComplex nucleusScale;
  };
  // The orbits about frame point `at`; null when cancelled or not a number.
  std::shared_ptr<const CReference> MakeReference(CComplex at, const std::atomic<bool>* cancel,
                                                  std::atomic<int>* pnDone,
                                                  const std::function<void()>& progress = {}) const;
  // The pixel at frame point v on ref, and the orbit it starts on.
  const CReferenceOrbit* MakePixel(const CReference& ref, CComplex v, DeepPixel& pixel,
                                   CComplex& c, CComplex& z0) const;
  bool ComputeOnOwn(PFN_FORMULAE_PERTURBED perturbed, EngineResult& result, int nFormula,
                    int nFilter, int nColorMethod, int nBailout, CComplex v, CComplex& c,
                    CComplex& z0) const;
  int Iterate(PFN_FORMULAE_PERTURBED perturbed, const CReference& ref, EngineResult& result,
              int nFormula, int nFilter, int nColorMethod, int nBailout, CComplex v,
              CComplex& c, CComplex& z0) const;
  bool NeedsStartOrbit() const;
  // old's orbits continued to this render's limit; null when cancelled.
  std::shared_ptr<const CReference> Continued(const std::shared_ptr<const CReference>& old,
                                              const std::atomic<bool>* cancel,
                                              std::atomic<int>* pnDone,
                                              const std::function<void()>& progress) const;
  // The nucleus of a minibrot within the picture's reach of the centre, of the least
  // period Newton's method finds, into at (frame coordinates) and nPeriod; false when there
  // is none.
  bool NucleusNearby(const CReference& centre, CComplex& at, int& nPeriod) const;
  // The period of the minibrot whose nucleus the centre is, or 0.
  int NucleusAtCentre(const CReference& centre) const;
  // ref's period and scale, where its orbit is that of the nucleus of period nPeriod and
  // its cycle makes no short step.
  static void TellNucleus(CReference& ref, int nPeriod);
  // The engine's flags for the settings' switches.
  int DeepFlags() const {
    return (m_settings.bRebase ? 0 : FRM_DEEP_NO_REBASE) |
           (m_settings.bShortStepsSettle ? FRM_DEEP_SHORT_STEPS_SETTLE : 0) |
           (m_settings.bInside ? 0 : FRM_DEEP_NO_INSIDE);
  }
  // The steps pixels on ref may skip, and the factor their first difference then has grown
  // by (series_skip.h).
  void ComputeSkip(const CReference& ref);
  // log2 of the largest plane distance of a pixel of the picture from ref's point.
  double Log2FarthestPixel(const CReference& ref) const;

  CDeepSettings m_settings;
  std::vector<double> m_x, m_y;  // frame coordinates of the columns and rows
  CComplex m_centre;             // the centre to the nearest doubles
  CComplex m_origin, m_pixel;    // the whole picture's lower-left corner, a pixel's sides
  std::atomic<int> m_nStepsDone{0};
  mutable std::mutex m_mutex;  // guards m_primary and m_centreRef (a later render may look
                               // at them), m_own, m_nOwnAtPixels and m_nOwnSteps
  std::shared_ptr<const CReference> m_primary;
  std::shared_ptr<const CReference> m_centreRef;  // the orbits about the centre
  // The references of the cells pixels took them in, by cell size (level), column and row.
  struct CCell {
    std::once_flag once;
    std::shared_ptr<const CReference> ref;
    bool bKept = true;
  };
  using CCellKey = std::tuple<int, std::int64_t, std::int64_t>;
  mutable std::map<CCellKey, std::shared_ptr<CCell>> m_own;
  mutable int m_nOwnAtPixels = 0;
  // Orbit steps the cells' references hold, and the most they may (512 MiB of orbits).
  static constexpr long long kOwnStepBudget = 1LL << 25;
  mutable long long m_nOwnSteps = 0;
  CSeriesSkip m_skip;  // set with m_primary, read only by this render's pixels
};
