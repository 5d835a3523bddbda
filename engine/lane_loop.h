// The lane loop of _formulae_batch, written once over a vector type: lanes_avx2.cpp and
// lanes_avx512.cpp each compile it for their instruction set, with an Ops type that wraps
// the few instructions it needs:
//   V, M                  a vector of Ops::kWidth doubles and a lane mask
//   Load, Store, Set1     aligned memory and broadcast
//   Add, Sub, Mul         IEEE operations, lane by lane
//   Lt, Gt, Ge            ordered comparisons (false for NaN), giving a mask
//   SameBits              lanes whose 64 bits are equal
//   And, Blend, Bits      mask and; take where the mask is set; the mask as an int
// Each lane does exactly the scalar operations in the same order (no fused multiply-add,
// nothing reassociated), so every result is the one _formulae gives.
//
// Only the two lane files include this header, and everything in it has internal linkage:
// code compiled for one instruction set must never be shared with the rest of the library.
#pragma once

#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

#include "engine/continuous.h"
#include "engine/deep_formulas.h"
#include "engine/engine_state.h"
#include "engine/frm_core.h"
#include "engine/lanes.h"
#include "engine/plain_log.h"

namespace frm {
namespace {

template <class Ops>
struct LaneComplex {
  typename Ops::V x, y;
};

template <class Ops>
inline LaneComplex<Ops> LMul(LaneComplex<Ops> a, LaneComplex<Ops> b) {
  return {Ops::Sub(Ops::Mul(a.x, b.x), Ops::Mul(a.y, b.y)),
          Ops::Add(Ops::Mul(a.x, b.y), Ops::Mul(a.y, b.x))};
}
template <class Ops>
inline LaneComplex<Ops> LAdd(LaneComplex<Ops> a, LaneComplex<Ops> b) {
  return {Ops::Add(a.x, b.x), Ops::Add(a.y, b.y)};
}

// The steps, as the scalar formulas write them: z^(n+1) is Sq(z)·z·…·z, then + c.
template <int nPower>
struct StepPower {
  static constexpr int kPower = nPower;
  template <class Ops>
  LaneComplex<Ops> operator()(LaneComplex<Ops> z, LaneComplex<Ops> c) const {
    LaneComplex<Ops> p = LMul<Ops>(z, z);
    for (int i = 2; i < nPower; ++i) p = LMul<Ops>(p, z);
    return LAdd<Ops>(p, c);
  }
  // The derivative's step from z before the step, as DerivativeStep (continuous.h) writes
  // it: 2·(z·dz) + one for z² + c, else ((n, 0)·z^(n−1))·dz + (one, 0).
  template <class Ops>
  LaneComplex<Ops> Derivative(LaneComplex<Ops> z, LaneComplex<Ops> dz, typename Ops::V one) const {
    if constexpr (nPower == 2) {
      const LaneComplex<Ops> w = LMul<Ops>(z, dz);
      const typename Ops::V two = Ops::Set1(2.0);
      return {Ops::Add(Ops::Mul(two, w.x), one), Ops::Mul(two, w.y)};
    } else {
      LaneComplex<Ops> w = z;
      for (int i = 2; i < nPower; ++i) w = LMul<Ops>(w, z);
      const LaneComplex<Ops> p{Ops::Set1(static_cast<double>(nPower)), Ops::Set1(0.0)};
      const LaneComplex<Ops> t = LMul<Ops>(LMul<Ops>(p, w), dz);
      return {Ops::Add(t.x, one), Ops::Add(t.y, Ops::Set1(0.0))};
    }
  }
};

// What a lane notes of its orbit for the continuous value, beyond the plain lanes: none,
// the value (where |z| first passes 10^10, kCrossRadius2), or the value and the distance
// estimate (the derivative carried alongside).
enum class ENote { kNone, kValue, kDistance };

// A lane's notes, kept in memory: written only where its lane stops.
struct LaneNotes {
  double zx, zy, dzx, dzy;  // z and its derivative where |z| passed 10^10
  double nCross;            // the step it did so at
  int nEnd;                 // how its loop ended (TrackEnd)
  bool bCrossed;
};

// A lane's arithmetic on plain doubles, for the few steps an orbit makes outside the
// lanes: the same operations in the same order, so the same bits.
struct ScalarOps {
  using V = double;
  static V Set1(double v) { return v; }
  static V Add(V a, V b) { return a + b; }
  static V Sub(V a, V b) { return a - b; }
  static V Mul(V a, V b) { return a * b; }
};

// Runs the points through kGroups groups of lanes, whose independent chains of operations
// hide each other's latency. The counter is held as a double (exact far beyond any limit
// below INT_MAX). A lane stops as its scalar loop does: nIter is advanced first, then the
// limit and the loop's own test end it. A lane that has stopped writes its result and
// takes the next point, so the lanes stay busy however long each orbit is. Once no point
// is left, the orbits still running move into the lowest groups and the empty groups stop
// stepping: the last long orbits of a batch then cost one group's steps, not all of them.
//
// An orbit that comes back to a value it had before, bit for bit, repeats itself from
// there on (a step depends on z and c alone), and every value of the cycle has passed the
// loop's test already; so does the step length of the convergence loop, except the one
// just taken. Such a lane certainly runs to the limit, and its counter jumps there: most
// orbits inside the set close such a cycle long before the limit. Every kCheckEvery steps
// each lane compares z with a value it kept, and keeps the current one at intervals that
// double (Brent's way of finding a cycle of any length).
//
// Noted lanes (kNote) also give each point the continuous value the single call gives,
// with the same notes taken at the same steps, and carry the derivative for the distance.
// The orbit is noted where |z| first passes 10^10, a few steps before its end, and those
// last steps are made outside the lanes, queued and kLanes orbits at a time, with the
// lanes' own operations: in the bailout loop from where the orbit escapes (TrackBeyond);
// in the convergence loop (formula 1, which runs to overflow) from where its step grows
// long (2^52, kFoldBound), on to overflow. The lanes' steps and tests stay the plain ones but
// for the step length, which one max folds into the test of the count.
template <class Ops, bool bConvergence, ENote kNote, class Step>
void RunLanes(Step step, int nBailout, int nMaxIter, int nCount, const double* pCx,
              const double* pCy, const double* pZ0x, const double* pZ0y, EngineResult* pResults,
              const LaneNoting& noting) {
  using V = typename Ops::V;
  using Z = LaneComplex<Ops>;
  constexpr int kWidth = Ops::kWidth;
  constexpr int kGroups = Ops::kGroups;
  constexpr int kLanes = kWidth * kGroups;
  static_assert(kLanes <= 32, "one bit per lane");
  constexpr unsigned kCheckEvery = 32;
  constexpr bool bNoted = kNote != ENote::kNone;
  constexpr bool bDerivative = kNote == ENote::kDistance;
  constexpr int kOutsideSteps = 64;  // at most this many steps on plain doubles, as TrackBeyond
  alignas(64) double zx[kLanes], zy[kLanes], cx[kLanes], cy[kLanes], count[kLanes], conv[kLanes];
  // The value each lane keeps, the checks since it was kept (−1: kept when the point was
  // taken, maybe at this very step, so not yet compared) and the checks until the next.
  alignas(64) double keptX[kLanes], keptY[kLanes], age[kLanes], span[kLanes];
  alignas(64) double dzx[kLanes], dzy[kLanes];  // noted lanes: the derivative
  alignas(64) double fold[kLanes];              // formula 1's noted lanes: their bound
  LaneNotes notes[bNoted ? kLanes : 1];
  int point[kLanes];  // the point each lane holds; -1 when none is left for it
  int next = 0;
  const double dCrossBound = kCrossRadius2;
  // Formula 1 passes |z| = 10^10 with a step of more than 5·10^9 (|z| was below 5·10^9,
  // or the step squared it: 2.5·10^19 less |c| to go), so where |c| < 10^19 a step length
  // (squared) of 10^19 or more comes at the latest with the crossing: such a lane goes out
  // to the queue, which notes where |z|² passes 10^20, and the lanes need no test of |z|.
  // Noted lanes of formula 1 test their count and their step length in one compare,
  // max(count, d) < 2^52, which costs one max more than the plain lanes' test of the count:
  // their counter runs from 2^52 − nMaxIter (integers, exact up to 2^53) and their step
  // length goes out at 2^52, below 10^19, so a step or two earlier. (A NaN d gives
  // the max a NaN, which fails the compare as it fails d < 2^52.) Each lane reads its bound
  // from memory, fold: the largest double below 2^52 (so that <= is < 2^52), or -inf for an
  // orbit to go out at its first test; the bound in memory leaves a register to the steps.
  constexpr bool bFolded = bNoted && bConvergence;
  constexpr double kFoldBound = 0x1p52;
  static_assert(kFoldBound < 1e19, "the folded bound sends a lane out before its crossing");
  const double kFoldBelow = __builtin_nextafter(kFoldBound, 0.0);
  const double dCountBase = bFolded ? kFoldBound - static_cast<double>(nMaxIter) : 0.0;
  auto take = [&](int lane) {
    if (next < nCount) {
      point[lane] = next;
      cx[lane] = pCx[next];
      cy[lane] = pCy[next];
      zx[lane] = pZ0x[next];
      zy[lane] = pZ0y[next];
      ++next;
    } else {
      point[lane] = -1;
      cx[lane] = cy[lane] = zx[lane] = zy[lane] = 0.0;
    }
    count[lane] = dCountBase;
    conv[lane] = 1.0;
    if constexpr (bFolded) fold[lane] = kFoldBelow;
    keptX[lane] = zx[lane];
    keptY[lane] = zy[lane];
    age[lane] = -1.0;
    span[lane] = 1.0;
    if constexpr (bNoted) {
      // As TrackStart: z depends on c in Mandelbrot mode (z0 on it only where z0 is c), in
      // Julia mode on z0.
      if constexpr (bDerivative) {
        const bool bStartsOnC = noting.bJulia || (zx[lane] == cx[lane] && zy[lane] == cy[lane]);
        dzx[lane] = bStartsOnC ? 1.0 : 0.0;
        dzy[lane] = 0.0;
      }
      notes[lane].bCrossed = false;  // the rest is written before it is read
      if constexpr (bConvergence) {
        // Where the step length cannot be trusted to show the crossing (see kFoldBound),
        // the first test sends the orbit out, whole: its first test passes either way.
        const double mc = cx[lane] * cx[lane] + cy[lane] * cy[lane];
        const double m0 = zx[lane] * zx[lane] + zy[lane] * zy[lane];
        if (!(mc < 1e38) || !(m0 < dCrossBound)) fold[lane] = -__builtin_inf();
      }
    }
  };
  std::uint32_t held = 0;
  for (int lane = 0; lane < kLanes; ++lane) {
    take(lane);
    if (point[lane] >= 0) held |= 1u << lane;
  }

  const V zero = Ops::Set1(0.0);
  const V one = Ops::Set1(1.0);
  const V limit = Ops::Set1(static_cast<double>(nMaxIter));
  const V laneLimit = bFolded ? Ops::Set1(kFoldBound) : limit;  // what the lanes' counters reach
  const V tiny = Ops::Set1(kTiny);
  const V bailout = Ops::Set1(static_cast<double>(nBailout));
  const V derivOne = Ops::Set1(noting.bJulia ? 0.0 : 1.0);  // what the derivative's step adds
  const V crossBound = Ops::Set1(dCrossBound);
  Z z[kGroups], c[kGroups];
  Z dz[bDerivative ? kGroups : 1];
  V nIter[kGroups], dConvergence[kGroups];
  auto load = [&](int g) {
    const int at = kWidth * g;
    z[g] = {Ops::Load(zx + at), Ops::Load(zy + at)};
    c[g] = {Ops::Load(cx + at), Ops::Load(cy + at)};
    nIter[g] = Ops::Load(count + at);
    dConvergence[g] = Ops::Load(conv + at);
    if constexpr (bDerivative) dz[g] = {Ops::Load(dzx + at), Ops::Load(dzy + at)};
  };
#pragma GCC unroll 8
  for (int g = 0; g < kGroups; ++g) load(g);
  auto store = [&](int g) {
    const int at = kWidth * g;
    Ops::Store(count + at, nIter[g]);
    Ops::Store(zx + at, z[g].x);
    Ops::Store(zy + at, z[g].y);
    Ops::Store(conv + at, dConvergence[g]);
    if constexpr (bDerivative) {
      Ops::Store(dzx + at, dz[g].x);
      Ops::Store(dzy + at, dz[g].y);
    }
  };
  // Lane `from` takes over lane `to`, which holds nothing (all in memory).
  auto move = [&](int from, int to) {
    // A plain array, not an initializer list: its member functions would be emitted here,
    // compiled for this file's instruction set, with linkage another file could resolve to.
    double* const arrays[] = {zx, zy, cx, cy, count, conv, keptX, keptY, age, span};
    for (double* a : arrays) a[to] = a[from];
    if constexpr (bFolded) fold[to] = fold[from];
    if constexpr (bNoted) {
      if constexpr (bDerivative) {
        dzx[to] = dzx[from];
        dzy[to] = dzy[from];
      }
      notes[to] = notes[from];
    }
    point[to] = point[from];
    point[from] = -1;
    held = (held & ~(1u << from)) | (1u << to);
  };
  // Noted orbits on their last steps, kLanes at a time outside the lanes (their lanes have
  // taken new points): formula 1 from where |z| passed 10^10 on to overflow, the bailout
  // loop's from where they escaped on to 10^10 (TrackBeyond), with the lanes' operations.
  // (Plain lanes have none of it: one element stands for each array.)
  constexpr int kQueue = bNoted ? kLanes : 1;
  alignas(64) double qzx[kQueue], qzy[kQueue], qcx[kQueue], qcy[kQueue];
  alignas(64) double qdzx[kQueue], qdzy[kQueue], qd[kQueue], qk[kQueue];
  int qPoint[kQueue], qCount[kQueue];
  LaneNotes qNotes[kQueue];
  int nQueued = 0;
  const ContinuousScale scale =
      bNoted ? ContinuousScaleOf(noting.nFormula, nBailout) : ContinuousScale{0, 0, 0, 0, 0, false};
  // Escaped orbits whose notes are plain doubles wait here for their smooth counts (and
  // distances), made kLanes at a time on the lanes as ContinuousValue makes one: vectors
  // side by side, whose chains of operations overlap.
  constexpr int kPending = bNoted ? kLanes : 1;
  alignas(64) double pm[kPending], pmd[kPending], pn[kPending], pv[kPending], pde[kPending];
  int pPoint[kPending];
  int nPending = 0;
  // The smooth counts (and distances) of kWidth orbits from |z|² (m), |dz|² (md) and the
  // step of the crossing (n), into v and de at `at`, as ContinuousValue makes one.
  auto valuesAt = [&](int at, V m, V md, V n, double* v, double* de) {
    const V lnZ = Ops::Mul(Ops::Set1(0.5), PlainLog<Ops>(m));
    const V ratio = Ops::Mul(lnZ, Ops::Set1(scale.dTwoOverLogR2));
    Ops::Store(v + at, Ops::Sub(Ops::Add(n, Ops::Set1(1.0)),
                                Ops::Mul(PlainLog<Ops>(ratio), Ops::Set1(scale.dOverLogPower))));
    if constexpr (bDerivative) {
      Ops::Store(de + at, Ops::Div(Ops::Mul(Ops::Mul(Ops::Set1(0.5), Ops::Sqrt(m)), lnZ),
                                   Ops::Sqrt(md)));
    }
  };
  auto note = [&](int nPoint, double v, double de) {
    EngineContinuous out{v, 0.0, FRM_CONTINUOUS_ESCAPE, noting.nFlags};
    if (bDerivative && de > 0 && de < __builtin_inf()) out.dDistance = de;
    noting.pContinuous[nPoint] = out;
  };
  auto flushValues = [&]() __attribute__((noinline)) {
    if constexpr (!bNoted) return;
    for (int q = nPending; q < kPending; ++q) {  // empty places: any plain notes
      pm[q] = dCrossBound;
      pmd[q] = 1.0;
      pn[q] = 0.0;
    }
    const int nVectors = (nPending + kWidth - 1) / kWidth;
    for (int at = 0; at < kWidth * nVectors; at += kWidth) {
      valuesAt(at, Ops::Load(pm + at), Ops::Load(pmd + at), Ops::Load(pn + at), pv, pde);
    }
    for (int q = 0; q < nPending; ++q) note(pPoint[q], pv[q], pde[q]);
    nPending = 0;
  };
  // A noted orbit that is done: its result and its continuous value.
  auto finish = [&](int nPoint, int nIterDone, const LaneNotes& t, double dConv) {
    const double v = static_cast<double>(nIterDone);
    pResults[nPoint] = EngineResult{v, v, v, v};
    // The common case, where ContinuousValue takes ½ ln |z|² and |z| = √|z|²: queued.
    if (t.bCrossed && scale.nPower > 0 &&
        (t.nEnd == kEndEscaped || (t.nEnd == kEndNotANumber && scale.bOverflow))) {
      const double m = t.zx * t.zx + t.zy * t.zy;
      const double md = t.dzx * t.dzx + t.dzy * t.dzy;
      if (m < kPlainSquare && (!bDerivative || (md < kPlainSquare && md > 1.0 / kPlainSquare))) {
        const int q = nPending++;
        pm[q] = m;
        pmd[q] = md;
        pn[q] = t.nCross;
        pPoint[q] = nPoint;
        if (nPending == kPending) flushValues();
        return;
      }
    }
    ContinuousNotes cn{};
    cn.nTrackEnd = t.nEnd;
    cn.nDerivPower = bDerivative ? step.kPower : 0;
    cn.bCrossed = t.bCrossed;
    cn.nCross = static_cast<int>(t.nCross);
    cn.zCross = Complex{t.zx, t.zy};
    cn.dzCross = Complex{t.dzx, t.dzy};
    noting.pContinuous[nPoint] = ContinuousValue(cn, scale, nIterDone, dConv, noting.nFlags);
  };
  auto cross = [](LaneNotes& t, double nStep, double x, double y, double dx, double dy) {
    t.bCrossed = true;
    t.nCross = nStep;
    t.zx = x;
    t.zy = y;
    t.dzx = dx;
    t.dzy = dy;
  };
  // Formula 1 past 64 steps outside (an orbit a huge c brings back): on to its end on plain
  // doubles, as the scalar loop runs it.
  using S = LaneComplex<ScalarOps>;
  const double dDerivOne = noting.bJulia ? 0.0 : 1.0;
  auto runOutOnDoubles = [&](int q) {
    S zs{qzx[q], qzy[q]};
    S dzs{qdzx[q], qdzy[q]};
    const S cs{qcx[q], qcy[q]};
    double d = qd[q], k = qk[q];
    for (;;) {
      const double m = zs.x * zs.x + zs.y * zs.y;
      if (!qNotes[q].bCrossed && m >= dCrossBound) cross(qNotes[q], k, zs.x, zs.y, dzs.x, dzs.y);
      if (!(k < nMaxIter)) {
        qNotes[q].nEnd = kEndLimit;
        break;
      }
      if (!(d > kTiny || (d > 0 && 4.0 * m > 1.0))) {
        qNotes[q].nEnd = d == d ? kEndSettled : kEndNotANumber;
        break;
      }
      const S after = step.template operator()<ScalarOps>(zs, cs);
      if constexpr (bDerivative) dzs = step.template Derivative<ScalarOps>(zs, dzs, dDerivOne);
      const double ddx = after.x - zs.x, ddy = after.y - zs.y;
      d = ddx * ddx + ddy * ddy;
      zs = after;
      k += 1;
    }
    finish(qPoint[q], static_cast<int>(k + 1), qNotes[q], d);
  };
  // The queued orbits, side by side on one vector. An orbit that stops is held where it
  // is by its mask (its state, and so its tests, stay as they were); formula 1's crossing
  // is kept in registers too, and everything is read out once all have stopped.
  auto runOutside = [&]() {
    if constexpr (!bNoted) return;
    for (int q = nQueued; q < kQueue; ++q) {  // empty places: nothing to step
      qzx[q] = qzy[q] = qcx[q] = qcy[q] = qdzx[q] = qdzy[q] = qd[q] = 0.0;
      qk[q] = static_cast<double>(nMaxIter);
    }
    const int nHere = nQueued;
    const int nVectors = (nQueued + kWidth - 1) / kWidth;
    nQueued = 0;
    const V four = Ops::Set1(4.0);
    alignas(64) double czx[kQueue], czy[kQueue], cdzx[kQueue], cdzy[kQueue], ck[kQueue];
    // All vectors side by side, whose chains of dependent operations overlap.
    Z zq[kGroups], cq[kGroups], dzq[kGroups], zc[kGroups], dzc[kGroups];
    V dq[kGroups], kq[kGroups], kc[kGroups];
    typename Ops::M crossedV[kGroups];
    std::uint32_t active[kGroups];
#pragma GCC unroll 8
    for (int g = 0; g < kGroups; ++g) {  // all of them: the empty places are filled
      const int at = kWidth * g;
      active[g] = g >= nVectors       ? 0u
                  : nHere - at >= kWidth ? (1u << kWidth) - 1
                                         : (1u << (nHere - at)) - 1;
      zq[g] = {Ops::Load(qzx + at), Ops::Load(qzy + at)};
      cq[g] = {Ops::Load(qcx + at), Ops::Load(qcy + at)};
      dzq[g] = bDerivative ? Z{Ops::Load(qdzx + at), Ops::Load(qdzy + at)} : Z{zero, zero};
      dq[g] = Ops::Load(qd + at);
      kq[g] = Ops::Load(qk + at);
      zc[g] = zq[g];  // where |z|² passed 10^20 (formula 1), and at which step
      dzc[g] = dzq[g];
      kc[g] = kq[g];
      crossedV[g] = Ops::Lt(zero, zero);  // none has crossed yet (see enqueue)
    }
    // One step of every queued orbit that goes on. Formula 1 notes its crossing (bNoteCross)
    // only while an orbit still going has not crossed: an orbit that stops stands still,
    // so it will never cross if it has not. What it gives: the orbits that went on (bits),
    // and in `uncrossed` those of them that have still not crossed.
    auto stepQueue = [&](auto noteCross, int j, std::uint32_t& uncrossed) {
      constexpr bool bNoteCross = decltype(noteCross)::value;
      std::uint32_t going = 0;
      uncrossed = 0;
#pragma GCC unroll 8
      for (int g = 0; g < kGroups; ++g) {
        if (g >= nVectors) break;
        const V m = Ops::Add(Ops::Mul(zq[g].x, zq[g].x), Ops::Mul(zq[g].y, zq[g].y));
        if constexpr (bConvergence && bNoteCross) {  // noted as TrackStep does
          const auto now = Ops::AndNot(Ops::Ge(m, crossBound), crossedV[g]);
          zc[g] = {Ops::Blend(zc[g].x, zq[g].x, now), Ops::Blend(zc[g].y, zq[g].y, now)};
          if constexpr (bDerivative) {
            dzc[g] = {Ops::Blend(dzc[g].x, dzq[g].x, now), Ops::Blend(dzc[g].y, dzq[g].y, now)};
          }
          kc[g] = Ops::Blend(kc[g], kq[g], now);
          crossedV[g] = Ops::Or(crossedV[g], now);
        }
        // Goes on: as the convergence loop's test, or below 10^20 beyond the bailout.
        typename Ops::M go;
        if constexpr (bConvergence) {
          const auto grows = Ops::And(Ops::Gt(dq[g], zero), Ops::Gt(Ops::Mul(four, m), one));
          go = Ops::And(Ops::Lt(kq[g], limit), Ops::Or(Ops::Gt(dq[g], tiny), grows));
        } else {
          go = Ops::Lt(m, crossBound);
        }
        going |= (active[g] & static_cast<std::uint32_t>(Ops::Bits(go))) << (kWidth * g);
        if constexpr (bConvergence && bNoteCross) {
          uncrossed |= (active[g] & static_cast<std::uint32_t>(Ops::Bits(Ops::AndNot(go, crossedV[g]))))
                       << (kWidth * g);
        }
        if (j == kOutsideSteps) continue;
        const Z after = step.template operator()<Ops>(zq[g], cq[g]);
        if constexpr (bDerivative) {
          const Z d = step.template Derivative<Ops>(zq[g], dzq[g], derivOne);
          dzq[g] = {Ops::Blend(dzq[g].x, d.x, go), Ops::Blend(dzq[g].y, d.y, go)};
        }
        if constexpr (bConvergence) {
          const V ddx = Ops::Sub(after.x, zq[g].x);
          const V ddy = Ops::Sub(after.y, zq[g].y);
          dq[g] = Ops::Blend(dq[g], Ops::Add(Ops::Mul(ddx, ddx), Ops::Mul(ddy, ddy)), go);
        }
        zq[g] = {Ops::Blend(zq[g].x, after.x, go), Ops::Blend(zq[g].y, after.y, go)};
        kq[g] = Ops::Blend(kq[g], Ops::Add(kq[g], one), go);
      }
      return going;
    };
    std::uint32_t going = 0, uncrossed = 0;
    int j = 0;
    for (;; ++j) {
      going = stepQueue(std::true_type{}, j, uncrossed);
      if (going == 0 || j == kOutsideSteps) break;
      if (bConvergence && uncrossed == 0) {
        for (++j;; ++j) {
          going = stepQueue(std::false_type{}, j, uncrossed);
          if (going == 0 || j == kOutsideSteps) break;
        }
        break;
      }
    }
    // The common end, which finish would queue for its value: crossed, ended as the value
    // expects (escaped, or overflowed where that is the end), |z|² (and |dz|²) plain. Such
    // orbits get their values here, a vector at a time, and skip the notes.
    const bool bCommonEnds = scale.nPower > 0 && (!bConvergence || scale.bOverflow);
    const V plainSquare = Ops::Set1(kPlainSquare);
    const V plainFloor = Ops::Set1(1.0 / kPlainSquare);
    alignas(64) double qv[kQueue], qde[kQueue];
    std::uint32_t common = 0;
    std::uint32_t crossed = 0;
#pragma GCC unroll 8
    for (int g = 0; g < kGroups; ++g) {
      if (g >= nVectors) break;
      const int at = kWidth * g;
      if (bCommonEnds) {
        const Z zEnd = bConvergence ? zc[g] : zq[g];
        const Z dzEnd = bConvergence ? dzc[g] : dzq[g];
        const V m = Ops::Add(Ops::Mul(zEnd.x, zEnd.x), Ops::Mul(zEnd.y, zEnd.y));
        auto ends = Ops::Lt(m, plainSquare);
        if constexpr (bConvergence) {  // overflowed before the limit: its step is NaN
          ends = Ops::And(ends, Ops::AndNot(Ops::And(crossedV[g], Ops::Lt(kq[g], limit)),
                                            Ops::Eq(dq[g], dq[g])));
        } else {
          ends = Ops::And(ends, Ops::Ge(m, crossBound));
        }
        V md = m;
        if constexpr (bDerivative) {
          md = Ops::Add(Ops::Mul(dzEnd.x, dzEnd.x), Ops::Mul(dzEnd.y, dzEnd.y));
          ends = Ops::And(ends, Ops::And(Ops::Lt(md, plainSquare), Ops::Gt(md, plainFloor)));
        }
        std::uint32_t bits = active[g] & static_cast<std::uint32_t>(Ops::Bits(ends));
        if constexpr (bConvergence) bits &= ~(going >> at);
        if (bits != 0) {
          valuesAt(at, m, md, bConvergence ? kc[g] : kq[g], qv, qde);
          common |= bits << at;
        }
      }
      Ops::Store(qzx + at, zq[g].x);
      Ops::Store(qzy + at, zq[g].y);
      Ops::Store(qd + at, dq[g]);
      Ops::Store(qk + at, kq[g]);
      if constexpr (bDerivative) {
        Ops::Store(qdzx + at, dzq[g].x);
        Ops::Store(qdzy + at, dzq[g].y);
      }
      if constexpr (bConvergence) {
        Ops::Store(czx + at, zc[g].x);
        Ops::Store(czy + at, zc[g].y);
        Ops::Store(ck + at, kc[g]);
        if constexpr (bDerivative) {
          Ops::Store(cdzx + at, dzc[g].x);
          Ops::Store(cdzy + at, dzc[g].y);
        }
      }
      crossed |= static_cast<std::uint32_t>(Ops::Bits(crossedV[g])) << at;
    }
    for (int q = 0; q < nHere; ++q) {
      if (common & (1u << q)) {
        const int nDone = bConvergence ? static_cast<int>(qk[q] + 1) : qCount[q];
        const double v = static_cast<double>(nDone);
        pResults[qPoint[q]] = EngineResult{v, v, v, v};
        note(qPoint[q], qv[q], qde[q]);
        continue;
      }
      LaneNotes& t = qNotes[q];
      if constexpr (bConvergence) {
        if (crossed & (1u << q)) {
          cross(t, ck[q], czx[q], czy[q], bDerivative ? cdzx[q] : 0.0,
                bDerivative ? cdzy[q] : 0.0);
        }
        if (going & (1u << q)) {  // still going after all those steps
          runOutOnDoubles(q);
          continue;
        }
        const double d = qd[q];
        t.nEnd = !(qk[q] < nMaxIter) ? kEndLimit : d == d ? kEndSettled : kEndNotANumber;
        finish(qPoint[q], static_cast<int>(qk[q] + 1), t, d);
      } else {
        t.nEnd = kEndEscaped;
        if (qzx[q] * qzx[q] + qzy[q] * qzy[q] >= dCrossBound) {
          cross(t, qk[q], qzx[q], qzy[q], qdzx[q], qdzy[q]);
        }
        finish(qPoint[q], qCount[q], t, 0.0);
      }
    }
  };
  // A noted lane that has stopped (all in memory): whether it goes on (at the count it
  // stopped at, as the plain lanes' short growing steps do), is done, or has been queued.
  enum class EStop { kGoesOn, kDone, kQueued };
  auto stops = [&](int lane) {
    LaneNotes& t = notes[lane];
    const double k = count[lane] - dCountBase - 1;  // the step this z was made at
    if (!(k < nMaxIter)) {
      t.nEnd = kEndLimit;
      return EStop::kDone;
    }
    const double m = zx[lane] * zx[lane] + zy[lane] * zy[lane];
    const double dx = bDerivative ? dzx[lane] : 0.0, dy = bDerivative ? dzy[lane] : 0.0;
    auto enqueue = [&]() {
      const int q = nQueued++;
      qzx[q] = zx[lane];
      qzy[q] = zy[lane];
      qcx[q] = cx[lane];
      qcy[q] = cy[lane];
      qdzx[q] = dx;
      qdzy[q] = dy;
      qd[q] = conv[lane];
      qk[q] = k;
      qPoint[q] = point[lane];
      qCount[q] = static_cast<int>(count[lane] - dCountBase);
      // Its notes so far say only that it has not crossed: formula 1's lanes never note the
      // crossing, and the bailout loop's orbits come here only below it.
      qNotes[q].bCrossed = false;
      if (nQueued == kQueue) runOutside();
      return EStop::kQueued;
    };
    if constexpr (bConvergence) {
      const double d = conv[lane];
      if (!(d < kFoldBound) || fold[lane] < 0) return enqueue();  // near overflow, NaN, or sent
      if (d > 0 && !(d > kTiny) && 4.0 * m > 1.0) {  // SquareMayGrow
        count[lane] -= 1;
        conv[lane] = 1.0;
        return EStop::kGoesOn;
      }
      t.nEnd = d == d ? kEndSettled : kEndNotANumber;
      return EStop::kDone;
    } else {
      t.nEnd = kEndEscaped;
      if (m >= dCrossBound) {
        cross(t, k, zx[lane], zy[lane], dx, dy);
        return EStop::kDone;
      }
      if (m < dCrossBound) return enqueue();  // on towards 10^10 outside
      return EStop::kDone;                    // NaN
    }
  };
  int nActive = kGroups;  // groups that step; all lanes above them hold nothing
  unsigned tick = 0;
  while (held != 0) {
    std::uint32_t going = 0;
#pragma GCC unroll 8
    for (int g = 0; g < kGroups; ++g) {
      if (g >= nActive) break;
      const V k = nIter[g];
      nIter[g] = Ops::Add(k, one);
      // Goes on: k < nMaxIter and the loop's test holds (false for NaN, as in the scalar).
      auto go = bFolded ? Ops::Le(Ops::Max(k, dConvergence[g]), Ops::Load(fold + kWidth * g))
                        : Ops::Lt(k, limit);
      if (bConvergence) {
        // (A short step that may still grow stops the lane here; it goes on below.)
        go = Ops::And(go, Ops::Gt(dConvergence[g], tiny));
      } else {
        const V m = Ops::Add(Ops::Mul(z[g].x, z[g].x), Ops::Mul(z[g].y, z[g].y));
        go = Ops::And(go, Ops::Lt(m, bailout));
      }
      const Z after = step.template operator()<Ops>(z[g], c[g]);
      if constexpr (bDerivative) {
        const Z d = step.template Derivative<Ops>(z[g], dz[g], derivOne);
        dz[g] = {Ops::Blend(dz[g].x, d.x, go), Ops::Blend(dz[g].y, d.y, go)};
      }
      if (bConvergence) {
        const V dx = Ops::Sub(after.x, z[g].x);
        const V dy = Ops::Sub(after.y, z[g].y);
        const V d = Ops::Add(Ops::Mul(dx, dx), Ops::Mul(dy, dy));
        dConvergence[g] = Ops::Blend(dConvergence[g], d, go);
      }
      z[g] = {Ops::Blend(z[g].x, after.x, go), Ops::Blend(z[g].y, after.y, go)};
      going |= static_cast<std::uint32_t>(Ops::Bits(go)) << (kWidth * g);
    }
    const std::uint32_t stopped = held & ~going;
    // Only a group with a stopped lane goes through memory: its lanes' state is stored,
    // the stopped ones give their results and take new points, and the group is reloaded.
    constexpr std::uint32_t kGroupMask = (1u << kWidth) - 1;
#pragma GCC unroll 8
    for (int g = 0; stopped != 0 && g < kGroups; ++g) {
      if (((stopped >> (kWidth * g)) & kGroupMask) == 0) continue;
      const int at = kWidth * g;
      store(g);
      for (int lane = at; lane < at + kWidth; ++lane) {
        if (!(stopped & (1u << lane))) continue;
        if constexpr (bNoted) {
          const EStop e = stops(lane);
          if (e == EStop::kGoesOn) continue;
          if (e == EStop::kDone) {
            finish(point[lane], static_cast<int>(count[lane] - dCountBase), notes[lane],
                   conv[lane]);
          }
          take(lane);
          if (point[lane] < 0) held &= ~(1u << lane);
          continue;
        } else {
          // A short step of z² + c settles the orbit unless 2z may make the next longer
          // (SquareMayGrow): such a lane goes on as if its test had passed, its count as it
          // was and a step length that passes the next test, which its step then replaces.
          const double d = conv[lane];
          if (bConvergence && count[lane] <= nMaxIter && d > 0 && !(d > kTiny) &&
              4.0 * (zx[lane] * zx[lane] + zy[lane] * zy[lane]) > 1.0) {
            count[lane] -= 1;
            conv[lane] = 1.0;
            continue;
          }
        }
        // Without a filter every channel is the count; without a colour method nothing more.
        const double v = static_cast<double>(static_cast<int>(count[lane]));
        pResults[point[lane]] = EngineResult{v, v, v, v};
        take(lane);
        if (point[lane] < 0) held &= ~(1u << lane);
      }
      load(g);
    }
    const int nNeeded = (__builtin_popcount(held) + kWidth - 1) / kWidth;
    if (stopped != 0 && next >= nCount && nNeeded < nActive) {
#pragma GCC unroll 8
      for (int g = 0; g < kGroups; ++g) {
        if (g < nActive) store(g);
      }
      int to = 0;
      for (int from = kWidth * nNeeded; from < kWidth * nActive; ++from) {
        if (!(held & (1u << from))) continue;
        while (held & (1u << to)) ++to;
        move(from, to);
      }
      nActive = nNeeded;
#pragma GCC unroll 8
      for (int g = 0; g < kGroups; ++g) {
        if (g < nActive) load(g);
      }
    }
    if (++tick % kCheckEvery != 0) continue;
    // Every lane here has just taken a step that went on, or has just been given a point.
#pragma GCC unroll 8
    for (int g = 0; g < kGroups; ++g) {
      if (g >= nActive) break;
      const int at = kWidth * g;
      const V kx = Ops::Load(keptX + at);
      const V ky = Ops::Load(keptY + at);
      const V a = Ops::Load(age + at);
      const V n = Ops::Load(span + at);
      auto cycle = Ops::And(Ops::And(Ops::SameBits(z[g].x, kx), Ops::SameBits(z[g].y, ky)),
                            Ops::Ge(a, zero));
      if (bConvergence) cycle = Ops::And(cycle, Ops::Gt(dConvergence[g], tiny));
      nIter[g] = Ops::Blend(nIter[g], laneLimit, cycle);
      const V older = Ops::Add(a, one);
      const auto keep = Ops::Ge(older, n);
      Ops::Store(keptX + at, Ops::Blend(kx, z[g].x, keep));
      Ops::Store(keptY + at, Ops::Blend(ky, z[g].y, keep));
      Ops::Store(age + at, Ops::Blend(older, zero, keep));
      Ops::Store(span + at, Ops::Blend(n, Ops::Add(n, n), keep));
    }
  }
  if constexpr (bNoted) {
    if (nQueued > 0) runOutside();
    if (nPending > 0) flushValues();
  }
}

// Entry I of the table of what goes deep, if it has lanes and is nFormula: its step in its
// loop (formula 1 in the convergence loop, 10..13, z³ … z⁶ + c, in the bailout loop). The
// table is read at compile time only: nothing of it is compiled into the lane files.
template <class Ops, ENote kNote, std::size_t I>
bool RunEntryLanes(EngineResult* out, int nCount, int nFormula, int nBailout, int nMaxIter,
                   const double* cx, const double* cy, const double* z0x, const double* z0y,
                   const LaneNoting& noting) {
  if constexpr (kDeepFormulas[I].bLanes) {
    static_assert(kDeepFormulas[I].eStep == EDeepStep::kPowerPlusC, "a lane step for it");
    if (nFormula != kDeepFormulas[I].nFormula) return false;
    RunLanes<Ops, kDeepFormulas[I].bSettles, kNote>(StepPower<kDeepFormulas[I].nPower>{},
                                                     nBailout, nMaxIter, nCount, cx, cy, z0x,
                                                     z0y, out, noting);
    return true;
  }
  return false;
}

template <class Ops, ENote kNote, std::size_t... I>
void RunTableLanes(std::index_sequence<I...>, EngineResult* out, int nCount, int nFormula,
                   int nBailout, int nMaxIter, const double* cx, const double* cy,
                   const double* z0x, const double* z0y, const LaneNoting& noting) {
  (RunEntryLanes<Ops, kNote, I>(out, nCount, nFormula, nBailout, nMaxIter, cx, cy, z0x, z0y,
                                noting) ||
   ...);
}

// The formulas of deep_formulas.h that have lanes.
template <class Ops>
void RunFormulaLanes(EngineResult* out, int nCount, int nFormula, int nBailout, int nMaxIter,
                     const double* cx, const double* cy, const double* z0x, const double* z0y) {
  RunTableLanes<Ops, ENote::kNone>(std::make_index_sequence<std::size(kDeepFormulas)>{}, out,
                                   nCount, nFormula, nBailout, nMaxIter, cx, cy, z0x, z0y,
                                   LaneNoting{nullptr, 0, 0, 0});
}

// The same, noting every point's continuous value (LaneNoting) as the single call gives it.
template <class Ops>
void RunNotedFormulaLanes(EngineResult* out, int nCount, int nFormula, int nBailout,
                          int nMaxIter, const double* cx, const double* cy, const double* z0x,
                          const double* z0y, const LaneNoting& noting) {
  constexpr auto kAll = std::make_index_sequence<std::size(kDeepFormulas)>{};
  if (noting.nFlags & FRM_CONTINUOUS_DISTANCE) {
    RunTableLanes<Ops, ENote::kDistance>(kAll, out, nCount, nFormula, nBailout, nMaxIter, cx, cy,
                                         z0x, z0y, noting);
  } else {
    RunTableLanes<Ops, ENote::kValue>(kAll, out, nCount, nFormula, nBailout, nMaxIter, cx, cy,
                                      z0x, z0y, noting);
  }
}

}  // namespace
}  // namespace frm
