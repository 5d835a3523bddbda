// _formulae_perturbed: a deep pixel of z ← zⁿ + c (deep_formulas.h) iterated as its
// difference δ from a reference orbit Z: z_k = Z_k + δ_k, with δ_{k+1} = δ_k · S_k + δc
// and S_k = Σ_{j<n} (Z_k + δ_k)^j Z_k^(n−1−j), so no difference of two large numbers is
// ever taken and δ keeps its relative precision however small it is. δ is a double while
// it lies in the double range, and a double with an exponent of its own (float_exp.h)
// below it. When z comes closer to 0 than δ, the pixel goes on from the beginning of the
// orbit from 0 with δ = z ("rebasing"): δ then never grows beyond what doubles carry. Once
// |z| exceeds max(2, |c|) the orbit escapes whatever its last bits, and it goes on in the
// formula's own double steps. The loops, the filters' steps and everything after the
// orbit are those of _formulae, seeing z rounded to double.
#include <climits>
#include <cmath>

#include "engine/continuous.h"
#include "engine/deep_difference.h"
#include "engine/deep_formulas.h"
#include "engine/engine_state.h"
#include "engine/filters.h"
#include "engine/float_exp.h"
#include "engine/frm_core.h"
#include "engine/lanes.h"
#include "engine/orbit_loops.h"
#include "engine/pixel_frame.h"

namespace frm {

namespace {

// The derivative of a deep pixel while its difference lies below the double range: there
// dz/dw may be too, and z = Z + δ finer than a double near 0, so both keep exponents of
// their own. Once the difference is in doubles again the derivative goes back to the
// notes' double, whose steps are those the lanes make.
struct WideDerivative {
  bool bOn = false;  // the derivative is here, not in the notes
  FloatExp dz;
  FloatExp one;  // what its step adds: dUnit, or 0 in Julia mode
  FloatExp zBefore;

  // Before the difference's step: where z stands.
  void Before(const Difference& diff) {
    if (bOn) zBefore = diff.CurrentWide();
  }
  // After it, before the notes' step: dz ← p z^(p−1) dz + one here; whether the notes step
  // it instead.
  bool After(ContinuousNotes& t, const Difference& diff) {
    if (!bOn || t.bCrossed) return true;
    FloatExp w = zBefore;
    for (int i = 2; i < t.nDerivPower; ++i) w = Times(w, zBefore);
    dz = Plus(Times(Times(w, dz), Complex{static_cast<double>(t.nDerivPower), 0.0}), one);
    if (!diff.Extended()) {
      t.dz = dz.ToDouble();
      bOn = false;
    }
    return false;
  }
  // After the notes' step: a difference just sunk below the doubles takes dz on here.
  void Sunk(ContinuousNotes& t, const Difference& diff) {
    if (bOn || t.nDerivPower == 0 || t.bCrossed || !diff.Extended()) return;
    dz = FloatExp::From(t.dz);
    bOn = true;
  }
};

// The loops of orbit_loops.h, counting alike, with the difference's step; false when the
// pixel needs a reference of its own. A short step settles the orbit unless its steps may
// still grow (Difference::StepsMayGrow). kNoted: they also note what the continuous value
// needs (continuous.h) of z = Z + δ rounded to double: the derivative's step takes that z
// as the formula's loop does, with no cancellation to lose bits to, since the derivative
// is large where it matters.
// kAfterStep: the orbit goes on after a step of length dStep (else from its start, where
// the first test passes); a loop of its own, which from the start knows its first step.
template <bool kNoted, bool kAfterStep = false>
bool DeepConvergenceLoop(EngineState& s, Difference& diff, WideDerivative* pWide,
                         double dStep = 1.0) {
  double dConvergence = kAfterStep ? dStep : 1.0;
  ContinuousNotes* const pNotes = s.pNotes;
  Complex z = s.z;
  Complex zOld = z;
  int nIter = s.nIter;
  const int nMaxIter = s.nMaxIter;
  const bool bFilter = s.nFilter != 0;
  for (;;) {
    const int k = nIter;
    nIter = NextCount(k);
    if (nMaxIter <= k) {
      if constexpr (kNoted) pNotes->nTrackEnd = kEndLimit;
      break;
    }
    if (!(dConvergence == dConvergence)) {
      if constexpr (kNoted) pNotes->nTrackEnd = kEndNotANumber;
      break;
    }
    if (!(dConvergence > kTiny) && !diff.StepsMayGrow(z)) {
      if constexpr (kNoted) pNotes->nTrackEnd = kEndSettled;
      break;
    }
    zOld = z;
    if constexpr (kNoted) pWide->Before(diff);
    if (!diff.Next(z)) return false;
    if (diff.Inside()) {  // it never escapes: counted to the limit
      nIter = NextCount(nMaxIter);
      if constexpr (kNoted) pNotes->nTrackEnd = kEndInside;
      break;
    }
    if constexpr (kNoted) {
      TrackStep(*pNotes, zOld, z, nIter, pWide->After(*pNotes, diff));
      pWide->Sunk(*pNotes, diff);
    }
    dConvergence = StepLength(zOld, z);
    if (bFilter) RunFilterStep(s, z, nIter);
  }
  s.z = z;
  s.zOld = zOld;
  s.nIter = nIter;
  s.dConvergence = dConvergence;
  return true;
}

template <bool kNoted>
bool DeepBailoutLoop(EngineState& s, Difference& diff, int nPower, WideDerivative* pWide) {
  ContinuousNotes* const pNotes = s.pNotes;
  Complex z = s.z;
  int nIter = s.nIter;
  const int nMaxIter = s.nMaxIter;
  const bool bFilter = s.nFilter != 0;
  const double dBailout = s.nBailout;
  for (;;) {
    const int k = nIter;
    nIter = NextCount(k);
    if (nMaxIter <= k) {
      if constexpr (kNoted) pNotes->nTrackEnd = kEndLimit;
      break;
    }
    if (!(dBailout > SquaredModulus(z))) {
      if constexpr (kNoted) pNotes->nTrackEnd = kEndEscaped;
      break;
    }
    const Complex zOld = z;
    if constexpr (kNoted) pWide->Before(diff);
    if (!diff.Next(z)) return false;
    if constexpr (kNoted) {
      TrackStep(*pNotes, zOld, z, nIter, pWide->After(*pNotes, diff));
      pWide->Sunk(*pNotes, diff);
    }
    if (bFilter) RunFilterStep(s, z, nIter);
  }
  s.z = z;
  s.nIter = nIter;
  if constexpr (kNoted) {
    if (pNotes->nTrackEnd == kEndEscaped) {
      const Complex c = s.c;  // escaped: the formula's own double steps from here
      TrackBeyond(*pNotes, [nPower, c](Complex w) { return PlainStep(nPower, w, c); }, z,
                  nIter - 1);
    }
  }
  return true;
}

}  // namespace

}  // namespace frm

namespace frm {
namespace {

// The plane keeps its points 10^-50 or more from each axis (what the filters and colour
// methods see), but a deep pixel may lie far closer, where its orbit's first step (and the
// derivative's, z0 times the derivative in a Julia picture) needs where it really is:
// without filter or colour method, such a pixel starts from Z + δ.
bool NearAnAxis(Complex z) { return std::fabs(z.x) <= 1e-50 || std::fabs(z.y) <= 1e-50; }

// dUnit of DeepPixel as a double: 0 below the double range, where it no longer counts
// beside a derivative in doubles (which is at least about as large as δ).
double DerivativeUnit(const DeepPixel& pixel) {
  const long long e = pixel.nUnitExp;
  return std::ldexp(1.0, static_cast<int>(e < -2000 ? -2000 : e > 2000 ? 2000 : e));
}

// One deep pixel from where it stands; bExtended and bFresh as for Difference, dConvergence
// the length of its last step there, pDz the derivative there (null: the pixel's own, from
// where it begins).
int RunDeepPixel(EngineResult* pResult, int nFormula, int nFilter, int nColorMethod,
                 int nBailout, int nMaxIter, const DeepPixel& pixel, const DeepOrbit& start,
                 const DeepOrbit& critical, int nFlags, bool bExtended, bool bFresh = true,
                 double dConvergence = 1.0, const Complex* pDz = nullptr) {
  const DeepFormula* const f = FindDeepFormula(nFormula);
  if (!f) return -1;
  const int nPower = f->nPower;
  EngineState& s = ThreadState();
  StartPixel(s, nFormula, nFilter, nColorMethod, nBailout, nMaxIter, {pixel.cx, pixel.cy},
             {pixel.z0x, pixel.z0y});
  Difference diff(pixel, start, critical, nPower, (nFlags & FRM_DEEP_NO_REBASE) == 0,
                  bExtended, (nFlags & FRM_DEEP_SHORT_STEPS_SETTLE) != 0,
                  nFilter == 0 && nColorMethod == 0 && (nFlags & FRM_DEEP_NO_INSIDE) == 0,
                  bFresh);
  if (pixel.nSteps > 0) {  // steps skipped: the orbit goes on from where they lead
    s.nIter = pixel.nSteps;
    s.z = diff.Current();
  } else if (nFilter == 0 && nColorMethod == 0 && NearAnAxis(s.z)) {
    s.z = diff.Current();  // (NearAnAxis)
  }
  bool bDone;
  ContinuousNotes notes;
  WideDerivative wide;
  if (s.pContinuousTarget) {
    TrackStart(s, notes, nFormula);
    if (notes.nDerivPower != 0) {  // by the picture's own coordinate (DeepPixel)
      notes.dDerivOne = s.bJulia ? 0.0 : DerivativeUnit(pixel);
      if (!s.bJulia) wide.one = FloatExp::From({1.0, 0.0}, pixel.nUnitExp);
      if (diff.Extended()) {
        wide.bOn = true;
        wide.dz = pDz ? FloatExp::From(*pDz) : FromDeep(pixel.dz);
      } else {
        notes.dz = pDz ? *pDz : ToDoubleOf(FromDeep(pixel.dz));
      }
      notes.dzCross = notes.dz;
    }
    bDone = !f->bSettles ? DeepBailoutLoop<true>(s, diff, nPower, &wide)
            : dConvergence == 1.0
                ? DeepConvergenceLoop<true>(s, diff, &wide)
                : DeepConvergenceLoop<true, true>(s, diff, &wide, dConvergence);
  } else {
    bDone = !f->bSettles ? DeepBailoutLoop<false>(s, diff, nPower, nullptr)
            : dConvergence == 1.0
                ? DeepConvergenceLoop<false>(s, diff, nullptr)
                : DeepConvergenceLoop<false, true>(s, diff, nullptr, dConvergence);
  }
  if (!bDone) {
    s.pNotes = nullptr;
    return 1;
  }
  if (s.pNotes) SettleContinuous(s);
  SettleChannels(s);
  ApplyColorMethod(s);
  pResult->dIndex = s.nIndex;
  pResult->dRed = s.dRed;
  pResult->dGreen = s.dGreen;
  pResult->dBlue = s.dBlue;
  return 0;
}

#if defined(__x86_64__)
// A formula with lanes (deep_formulas.h) without filter or colour method, with no flag but the
// one that keeps the inside untold: its pixels' differences may run on the lanes, on one orbit
// (Mandelbrot pictures whose z0 is c or 0) or on two (Julia pictures, and the others).
bool DeepLanesCover(int nFormula, int nFilter, int nColorMethod, int nMaxIter,
                    const DeepOrbit& start, const DeepOrbit& critical, int nFlags) {
  // (Lanes count the steps of an orbit in doubles and ints: 2k + 3 must fit.)
  const DeepFormula* const f = FindDeepFormula(nFormula);
  return f && f->bLanes && nFilter == 0 && nColorMethod == 0 && nMaxIter < INT_MAX &&
         start.nLength >= 1 && start.nLength < (1 << 29) && critical.nLength >= 1 &&
         critical.nLength < (1 << 29) && (nFlags & ~FRM_DEEP_NO_INSIDE) == 0;
}
#endif

}  // namespace
}  // namespace frm

extern "C" int _formulae_perturbed(EngineResult* pResult, int nFormula, int nFilter,
                                   int nColorMethod, int nBailout, int nMaxIter,
                                   const DeepPixel* pPixel, const DeepOrbit* pStart,
                                   const DeepOrbit* pCritical, int nFlags) {
  return frm::RunDeepPixel(pResult, nFormula, nFilter, nColorMethod, nBailout, nMaxIter,
                           *pPixel, *pStart, *pCritical, nFlags, false);
}

namespace frm {
// The batch's work (below); with pContinuous, each pixel's continuous value too (nNoteFlags
// as EngineContinuous::nFlags).
void RunDeepBatch(EngineResult* pResults, int* pStatus, int nCount, int nFormula, int nFilter,
                  int nColorMethod, int nBailout, int nMaxIter, const DeepPixel* pPixels,
                  const DeepOrbit* pStart, const DeepOrbit* pCritical, int nFlags,
                  void* pScratch, EngineContinuous* pContinuous = nullptr, int nNoteFlags = 0);
}  // namespace frm

extern "C" void _formulae_perturbed_batch(EngineResult* pResults, int* pStatus, int nCount,
                                          int nFormula, int nFilter, int nColorMethod,
                                          int nBailout, int nMaxIter, const DeepPixel* pPixels,
                                          const DeepOrbit* pStart, const DeepOrbit* pCritical,
                                          int nFlags, void* pScratch) {
  // The batch writes no continuous value: one target could hold only the last.
  frm::EngineState& s = frm::ThreadState();
  EngineContinuous* const pTarget = s.pContinuousTarget;
  s.pContinuousTarget = nullptr;
  frm::RunDeepBatch(pResults, pStatus, nCount, nFormula, nFilter, nColorMethod, nBailout,
                    nMaxIter, pPixels, pStart, pCritical, nFlags, pScratch);
  s.pContinuousTarget = pTarget;
}

extern "C" void _formulae_perturbed_batch_continuous(
    EngineResult* pResults, EngineContinuous* pContinuous, int nNoteFlags, int* pStatus,
    int nCount, int nFormula, int nFilter, int nColorMethod, int nBailout, int nMaxIter,
    const DeepPixel* pPixels, const DeepOrbit* pStart, const DeepOrbit* pCritical, int nFlags,
    void* pScratch) {
  frm::EngineState& s = frm::ThreadState();
  EngineContinuous* const pTarget = s.pContinuousTarget;
  frm::RunDeepBatch(pResults, pStatus, nCount, nFormula, nFilter, nColorMethod, nBailout,
                    nMaxIter, pPixels, pStart, pCritical, nFlags, pScratch, pContinuous,
                    nNoteFlags);
  s.pContinuousTarget = pTarget;
}

namespace frm {

void RunDeepBatch(EngineResult* pResults, int* pStatus, int nCount, int nFormula, int nFilter,
                  int nColorMethod, int nBailout, int nMaxIter, const DeepPixel* pPixels,
                  const DeepOrbit* pStart, const DeepOrbit* pCritical, int nFlags,
                  void* pScratch, EngineContinuous* pContinuous, int nNoteFlags) {
  frm::DeepLane* lanes = static_cast<frm::DeepLane*>(pScratch);
  EngineState& s = ThreadState();
  // Where each pixel's value goes: none for the plain batch (one target could hold only the
  // last), its own with pContinuous.
  const auto target = [&](int i) {
    if (pContinuous) pContinuous[i] = EngineContinuous{0, 0, FRM_CONTINUOUS_NONE, nNoteFlags};
    s.pContinuousTarget = pContinuous ? pContinuous + i : nullptr;
  };
  // The lanes note nothing: with a value to give, they give every pixel back Ended, before
  // its last steps, whose notes the single pixel's loop takes; with the distance they carry
  // the derivative to there.
#if defined(__x86_64__)
  const bool bNoted = pContinuous != nullptr;
  const bool bDerivative = bNoted && (nNoteFlags & FRM_CONTINUOUS_DISTANCE) != 0;
  // (dUnit is the same for every pixel of a batch.)
  const frm::DeepLaneNoting noting{
      bDerivative, s.bJulia || nCount == 0 ? 0.0 : frm::DerivativeUnit(pPixels[0])};
  const frm::DeepLanesEntry run = lanes && frm::DeepLanesCover(nFormula, nFilter, nColorMethod,
                                                                nMaxIter, *pStart, *pCritical,
                                                                nFlags)
                                      ? frm::BestDeepLanes()
                                      : nullptr;
#else
  const void* run = nullptr;
#endif
  if (!run) {
    for (int i = 0; i < nCount; ++i) {
      target(i);
      pStatus[i] = frm::RunDeepPixel(pResults + i, nFormula, nFilter, nColorMethod, nBailout,
                                     nMaxIter, pPixels[i], *pStart, *pCritical, nFlags, false);
    }
    return;
  }
#if defined(__x86_64__)
  for (int i = 0; i < nCount; ++i) {
    const DeepPixel& p = pPixels[i];
    const frm::Difference diff(p, *pStart, *pCritical, frm::PowerOf(nFormula), true);
    frm::DeepLane& lane = lanes[i];
    lane.state = diff.InDoubles() ? frm::kDeepLaneWaiting : frm::kDeepLaneScalar;
    // Noted, z must not pass 10^10 in the lanes: below the radius it stays below it.
    if (bNoted && !(diff.PlainRadius2() < kCrossRadius2)) lane.state = frm::kDeepLaneScalar;
    const frm::Complex dd = diff.DoubleDifference(), dc = diff.DcDouble();
    const frm::Complex z0{p.z0x, p.z0y};
    const frm::Complex z = p.nSteps > 0 || frm::NearAnAxis(z0) ? diff.Current() : z0;
    lane.ddx = dd.x;
    lane.ddy = dd.y;
    lane.dcx = dc.x;
    lane.dcy = dc.y;
    lane.zx = z.x;
    lane.zy = z.y;
    lane.cx = p.cx;
    lane.cy = p.cy;
    lane.hold = diff.HoldAbove();
    lane.plain = diff.PlainRadius2();
    lane.conv = 1;  // the loop's first test passes
    lane.k = p.nStart;
    lane.steps = p.nSteps;
    lane.bExtended = 0;
    lane.bFresh = 1;
    lane.bOnCritical = 0;
    const frm::Complex dz = frm::ToDoubleOf(frm::FromDeep(p.dz));  // (δ in doubles: so is dz)
    lane.dzx = dz.x;
    lane.dzy = dz.y;
  }
  const int nPower = frm::PowerOf(nFormula);
  const int nPeriod = nPower == 2 ? pStart->nNucleusPeriod : 0;
  const bool bTell = (nFlags & FRM_DEEP_NO_INSIDE) == 0;
  const frm::FloatExp scale = frm::FromDeep(pStart->nucleusScale);
  const frm::DeepLaneOrbits orbits{pStart->pZ, pStart->nLength - 1, pCritical->pZ,
                                   pCritical->nLength - 1};
  for (bool bAgain = true; bAgain;) {
    run(lanes, nCount, orbits, nMaxIter, pCritical->nLength >= 2, nPeriod, nFormula, nBailout,
        bNoted ? &noting : nullptr);
    // Those given back at the period: inside, or on in the lanes.
    bAgain = false;
    for (int i = 0; i < nCount; ++i) {
      frm::DeepLane& lane = lanes[i];
      if (lane.state != frm::kDeepLaneBack || !lane.bFresh || lane.k != nPeriod) continue;
      lane.bFresh = 0;
      if (bTell &&
          frm::InsideCopy(frm::Times(scale, frm::FloatExp::From({lane.zx, lane.zy})).ToDouble())) {
        lane.state = frm::kDeepLaneDone;
        lane.steps = static_cast<int>(frm::NextCount(nMaxIter));
      } else {
        lane.state = frm::kDeepLaneWaiting;
        bAgain = true;
      }
    }
  }
  for (int i = 0; i < nCount; ++i) {
    const frm::DeepLane& lane = lanes[i];
    target(i);
    if (lane.state == frm::kDeepLaneDone) {
      // Without a filter every channel is the count; without a colour method nothing more.
      // (Noted, only the inside is done in the lanes: its value is none.)
      const double v = lane.steps;
      pResults[i] = EngineResult{v, v, v, v};
      pStatus[i] = 0;
      continue;
    }
    DeepPixel from = pPixels[i];
    const DeepOrbit* on = pStart;
    const bool bEnded = lane.state == frm::kDeepLaneEnded;
    if (lane.state == frm::kDeepLaneBack || bEnded) {  // on from where the lanes left it
      from.nStart = lane.k;
      from.d0 = DeepValue{lane.ddx, lane.ddy, 0};
      from.nSteps = lane.steps;
      if (lane.bOnCritical) on = pCritical;
    }
    // The derivative the lanes carried from the pixel's start.
    const frm::Complex dz{lane.dzx, lane.dzy};
    const bool bCarried = bDerivative && (lane.state == frm::kDeepLaneBack || bEnded);
    pStatus[i] = frm::RunDeepPixel(pResults + i, nFormula, nFilter, nColorMethod, nBailout,
                                   nMaxIter, from, *on, *pCritical, nFlags,
                                   lane.bExtended != 0, lane.bFresh != 0,
                                   bEnded ? lane.conv : 1.0, bCarried ? &dz : nullptr);
  }
#endif
}

}  // namespace frm
