// The deep pixels of the formulas with lanes (deep_formulas.h) on SIMD lanes (see perturbed.cpp for
// the arithmetic): the steps of the difference δ in doubles, rebasing included, lane by lane with
// exactly the scalar operations in the same order, and then the formula's own steps once the orbit
// is beyond their radius. Pixels follow the start's orbit and, once rebased, the critical one (the
// same orbit for Mandelbrot pictures from z0 = c or 0; two for Julia pictures). A lane gives its
// pixel back to the scalar loop, with where it stands, for everything else: when the reference
// orbit ends, and when δ sinks below the double range. Written once over the Ops of lane_loop.h
// (and Eq, Le, Max, Abs, AndNot, Or; LoadPairs: the two doubles at each lane's address);
// compiled by the lane files alone, with internal linkage.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

#include "engine/deep_formulas.h"
#include "engine/engine_state.h"
#include "engine/lanes.h"

namespace frm {
namespace {

// std::min would be an inline function compiled with the lanes' instruction set, which the
// linker may pick for the whole library (check_lane_objects.sh); this one stays in the file.
template <class T>
T LaneMin(T a, T b) {
  return b < a ? b : a;
}

template <class Ops>
typename Ops::V LMaxAbs(typename Ops::V x, typename Ops::V y) {
  return Ops::Max(Ops::Abs(x), Ops::Abs(y));
}

template <class Ops>
struct DeepLaneComplex {
  typename Ops::V x, y;
};

// a · b, as Mul of complex_math.h: (ax bx − ay by, ax by + ay bx).
template <class Ops>
DeepLaneComplex<Ops> DMul(DeepLaneComplex<Ops> a, DeepLaneComplex<Ops> b) {
  return {Ops::Sub(Ops::Mul(a.x, b.x), Ops::Mul(a.y, b.y)),
          Ops::Add(Ops::Mul(a.x, b.y), Ops::Mul(a.y, b.x))};
}

// z ← zⁿ + c: formula 1 (n = 2) in the convergence loop, formulas 10..13 (n = 3..6) in the
// bailout loop, each step and test as the scalar Difference and loops make them.
// The difference's step δ·S + δc, S = Σ_(j<n) a^j Z^(n−1−j) for a = Z + δ (2Z + δ for
// n = 2), by Horner's rule in Z from S = Z + a as Multiplier does: the same operations in
// the same order in the runs and the full steps.
template <class Ops, int nPower>
DeepLaneComplex<Ops> DeepLaneStep(DeepLaneComplex<Ops> Z, DeepLaneComplex<Ops> d,
                                  DeepLaneComplex<Ops> dc) {
  using C = DeepLaneComplex<Ops>;
  C S;
  if (nPower == 2) {
    const typename Ops::V two = Ops::Set1(2.0);
    S = {Ops::Add(Ops::Mul(two, Z.x), d.x), Ops::Add(Ops::Mul(two, Z.y), d.y)};
  } else {
    const C a{Ops::Add(Z.x, d.x), Ops::Add(Z.y, d.y)};
    C aPower = a;
    S = {Ops::Add(Z.x, a.x), Ops::Add(Z.y, a.y)};
    for (int i = 2; i < nPower; ++i) {
      aPower = DMul<Ops>(aPower, a);
      const C sZ = DMul<Ops>(S, Z);
      S = {Ops::Add(sZ.x, aPower.x), Ops::Add(sZ.y, aPower.y)};
    }
  }
  const C dS = DMul<Ops>(d, S);
  return {Ops::Add(dS.x, dc.x), Ops::Add(dS.y, dc.y)};
}

// bEndsBack: a pixel whose loop ends, or that would step beyond the radius, is given back
// Ended where it stands instead (the notes of the continuous value are taken in those last
// steps, by the single pixel's loop).
// The derivative's step from z before the step, as DerivativeStep (continuous.h) makes it:
// 2·(z·dz) + one for z² + c, else ((n, 0)·z^(n−1))·dz + (one, 0).
template <class Ops, int nPower>
DeepLaneComplex<Ops> DeepDerivativeStep(DeepLaneComplex<Ops> z, DeepLaneComplex<Ops> dz,
                                        typename Ops::V one) {
  using C = DeepLaneComplex<Ops>;
  if constexpr (nPower == 2) {
    const C w = DMul<Ops>(z, dz);
    const typename Ops::V two = Ops::Set1(2.0);
    return {Ops::Add(Ops::Mul(two, w.x), one), Ops::Mul(two, w.y)};
  } else {
    C w = z;
    for (int i = 2; i < nPower; ++i) w = DMul<Ops>(w, z);
    const C p{Ops::Set1(static_cast<double>(nPower)), Ops::Set1(0.0)};
    const C t = DMul<Ops>(DMul<Ops>(p, w), dz);
    return {Ops::Add(t.x, one), Ops::Add(t.y, Ops::Set1(0.0))};
  }
}

// bDerivative (with bEndsBack): the derivative of z carried along, every step from z before
// it, adding dDerivOne.
template <class Ops, int nPower, bool bConvergence, bool bEndsBack, bool bDerivative = false>
void RunDeepLaneLoop(DeepLane* pPixels, int nCount, const DeepLaneOrbits& orbits, int nMaxIter,
                     bool bCanRestart, int nPeriod, int nBailout, double dDerivOne = 1.0) {
  static_assert(bEndsBack || !bDerivative, "the derivative is for the noted lanes");
  using C = DeepLaneComplex<Ops>;
  using V = typename Ops::V;
  using M = typename Ops::M;
  constexpr int kWidth = Ops::kWidth;
  constexpr int kGroups = Ops::kGroups;
  constexpr int kLanes = kWidth * kGroups;
  alignas(64) double ddx[kLanes], ddy[kLanes], dcx[kLanes], dcy[kLanes], cx[kLanes], cy[kLanes],
      zx[kLanes], zy[kLanes], conv[kLanes], iter[kLanes], hold[kLanes], plain[kLanes], kd[kLanes],
      flags[kLanes], orbitX[kLanes], orbitY[kLanes], fresh[kLanes], sinkBelow[kLanes];
  alignas(64) double lastOf[kLanes];  // the last step of the orbit each lane follows
  alignas(64) double dzx[bDerivative ? kLanes : 1], dzy[bDerivative ? kLanes : 1];
  const double* orbitOf[kLanes];       // that orbit: the start's, or once restarted the critical
  std::uintptr_t zAt[kLanes];          // where Z_k of each lane is, less 2s doubles, s into a run
  int pixel[kLanes];
  const double* const pStart = orbits.pStart;
  const double* const pCritical = orbits.pCritical;
  // δ sinks below the double range where max(|δx|, |δy|) < 2^-960 or ≤ hold: for every
  // value but NaN, where it is ≤ max(hold, the double below 2^-960).
  const double kBelowFloor = std::nextafter(0x1p-960, 0.0);
  int next = 0;
  const auto take = [&](int lane) {
    while (next < nCount && pPixels[next].state != kDeepLaneWaiting) ++next;
    if (next >= nCount) {
      pixel[lane] = -1;
      ddx[lane] = ddy[lane] = dcx[lane] = dcy[lane] = cx[lane] = cy[lane] = zx[lane] = zy[lane] = 0;
      conv[lane] = 1;
      iter[lane] = hold[lane] = plain[lane] = kd[lane] = flags[lane] = fresh[lane] = 0;
      orbitX[lane] = orbitY[lane] = 0;
      sinkBelow[lane] = kBelowFloor;
      orbitOf[lane] = pStart;
      lastOf[lane] = 0;  // it never steps
      if constexpr (bDerivative) dzx[lane] = dzy[lane] = 0;
      return;
    }
    const DeepLane& p = pPixels[next];
    pixel[lane] = next++;
    ddx[lane] = p.ddx;
    ddy[lane] = p.ddy;
    dcx[lane] = p.dcx;
    dcy[lane] = p.dcy;
    zx[lane] = p.zx;
    zy[lane] = p.zy;
    cx[lane] = p.cx;
    cy[lane] = p.cy;
    conv[lane] = p.conv;
    iter[lane] = p.steps;
    hold[lane] = p.hold;
    sinkBelow[lane] = std::fmax(p.hold, kBelowFloor);
    plain[lane] = p.plain;
    kd[lane] = p.k;
    orbitOf[lane] = p.bOnCritical ? pCritical : pStart;
    lastOf[lane] = p.bOnCritical ? orbits.nLastCritical : orbits.nLastStart;
    orbitX[lane] = orbitOf[lane][2 * static_cast<std::size_t>(p.k)];  // Z_k, carried along
    orbitY[lane] = orbitOf[lane][2 * static_cast<std::size_t>(p.k) + 1];
    flags[lane] = 0;  // no reason yet to give the pixel back
    fresh[lane] = p.bFresh ? 1 : 0;
    if constexpr (bDerivative) {
      dzx[lane] = p.dzx;
      dzy[lane] = p.dzy;
    }
  };
  std::uint32_t held = 0;
  for (int lane = 0; lane < kLanes; ++lane) {
    take(lane);
    if (pixel[lane] >= 0) held |= 1u << lane;
  }
  const V one = Ops::Set1(1.0);
  const V two = Ops::Set1(2.0);
  const V four = Ops::Set1(4.0);
  const V zero = Ops::Set1(0.0);
  const V tiny = Ops::Set1(kTiny);
  const V bailout = Ops::Set1(static_cast<double>(nBailout));
  const V limit = Ops::Set1(static_cast<double>(nMaxIter));
  const V floor = Ops::Set1(0x1p-960);
  const V restart = Ops::Set1(bCanRestart ? 1.0 : 0.0);
  const M restartMask = Ops::Gt(restart, zero);
  const V period = Ops::Set1(nPeriod > 0 ? static_cast<double>(nPeriod) : -1.0);
  // The formula's own steps of a lane beyond the radius, as the full step below makes
  // them, to where it stops: true. False where a short step of the reference's own point
  // comes, which the full step gives back; the lane's state is then where it stands.
  const auto finishBeyond = [&](int lane) {
    double x = zx[lane], y = zy[lane], step = conv[lane], n = iter[lane];
    const double ccx = cx[lane], ccy = cy[lane];
    bool bStopped = true;
    for (;;) {
      if (!(n < nMaxIter)) break;
      const double m2 = x * x + y * y;
      if (bConvergence) {
        if (!(step > kTiny)) {
          if (!(step >= 0) || !(4.0 * m2 > 1.0)) break;
          if (ddx[lane] == 0 && ddy[lane] == 0 && dcx[lane] == 0 && dcy[lane] == 0) {
            bStopped = false;
            break;
          }
        }
      } else if (!(m2 < nBailout)) {
        break;
      }
      double px = x * x - y * y, py = x * y + y * x;
      for (int i = 2; i < nPower; ++i) {
        const double qx = px * x - py * y, qy = px * y + py * x;
        px = qx;
        py = qy;
      }
      const double wx = px + ccx, wy = py + ccy;
      const double dx = wx - x, dy = wy - y;
      step = dx * dx + dy * dy;
      x = wx;
      y = wy;
      n += 1;
    }
    zx[lane] = x;
    zy[lane] = y;
    conv[lane] = step;
    iter[lane] = n;
    return bStopped;
  };
  // The state of every group in registers; it goes through memory only when a lane of
  // the group stops or is given back.
  V ddX[kGroups], ddY[kGroups], zX[kGroups], zY[kGroups], dConv[kGroups], k[kGroups],
      flag[kGroups], nIter[kGroups], Zx[kGroups], Zy[kGroups], fr[kGroups];
  C dZ[bDerivative ? kGroups : 1];
  const V derivOne = Ops::Set1(dDerivOne);
  const auto load = [&](int g) {
    const int at = kWidth * g;
    ddX[g] = Ops::Load(ddx + at);
    ddY[g] = Ops::Load(ddy + at);
    zX[g] = Ops::Load(zx + at);
    zY[g] = Ops::Load(zy + at);
    dConv[g] = Ops::Load(conv + at);
    k[g] = Ops::Load(kd + at);
    flag[g] = Ops::Load(flags + at);
    nIter[g] = Ops::Load(iter + at);
    Zx[g] = Ops::Load(orbitX + at);
    Zy[g] = Ops::Load(orbitY + at);
    fr[g] = Ops::Load(fresh + at);
    if constexpr (bDerivative) dZ[g] = {Ops::Load(dzx + at), Ops::Load(dzy + at)};
  };
  const auto store = [&](int g) {
    const int at = kWidth * g;
    Ops::Store(ddx + at, ddX[g]);
    Ops::Store(ddy + at, ddY[g]);
    Ops::Store(zx + at, zX[g]);
    Ops::Store(zy + at, zY[g]);
    Ops::Store(conv + at, dConv[g]);
    Ops::Store(kd + at, k[g]);
    Ops::Store(flags + at, flag[g]);
    Ops::Store(iter + at, nIter[g]);
    Ops::Store(orbitX + at, Zx[g]);
    Ops::Store(orbitY + at, Zy[g]);
    Ops::Store(fresh + at, fr[g]);
    if constexpr (bDerivative) {
      Ops::Store(dzx + at, dZ[g].x);
      Ops::Store(dzy + at, dZ[g].y);
    }
  };
#pragma GCC unroll 8
  for (int g = 0; g < kGroups; ++g) load(g);
  constexpr std::uint32_t kGroupMask = (1u << kWidth) - 1;
  // A group whose every pixel is in the middle of its orbit runs on in plain steps: δ, z and
  // the step's length, nothing else. The full step below (blends of every case, the
  // formula's own step, the counts) decides the same where no lane rebases, sinks or goes
  // beyond the radius, and where no lane reaches the limit, the orbit's end or the period
  // (the run's budget of steps); a step where one does is made again in full. k and the
  // count advance by the run's length when it ends. run: steps made in the run; −1: none.
  int run[kGroups], budget[kGroups];
  std::uint32_t runLanes[kGroups];  // the lanes held when the run began
  bool together[kGroups];           // at the same Z: one load for all
  const auto tryRun = [&](int g) {
    const int at = kWidth * g;
    run[g] = -1;
    const std::uint32_t lanes = (held >> at) & kGroupMask;
    if (lanes == 0) return;
    M ok = Ops::And(Ops::And(Ops::Eq(flag[g], zero), Ops::Lt(nIter[g], limit)),
                    Ops::Lt(k[g], Ops::Load(lastOf + at)));
    ok = bConvergence ? Ops::And(ok, Ops::Gt(dConv[g], tiny))
                      : Ops::And(ok, Ops::Lt(Ops::Add(Ops::Mul(zX[g], zX[g]),
                                                      Ops::Mul(zY[g], zY[g])),
                                             bailout));
    if (nPeriod > 0) ok = Ops::AndNot(ok, Ops::And(Ops::Gt(fr[g], zero), Ops::Eq(k[g], period)));
    if ((static_cast<std::uint32_t>(Ops::Bits(ok)) & lanes) != lanes) return;
    Ops::Store(kd + at, k[g]);
    Ops::Store(iter + at, nIter[g]);
    Ops::Store(fresh + at, fr[g]);
    long long steps = LLONG_MAX;
    std::uintptr_t first = 0;
    bool bTogether = true;
    for (int l = 0; l < kWidth; ++l) {
      if (!(lanes & (1u << l))) continue;
      const int kl = static_cast<int>(kd[at + l]);
      steps = LaneMin<long long>(steps, static_cast<long long>(nMaxIter) -
                                             static_cast<long long>(iter[at + l]));
      steps = LaneMin<long long>(steps, static_cast<long long>(lastOf[at + l]) - kl);
      // (The step to the period, on which no pixel restarts, is made in full.)
      if (nPeriod > 0 && fresh[at + l] != 0 && kl < nPeriod) {
        steps = LaneMin<long long>(steps, nPeriod - kl - 1);
      }
      zAt[at + l] = reinterpret_cast<std::uintptr_t>(orbitOf[at + l] + 2 * kl);
      if (first == 0) first = zAt[at + l];
      bTogether = bTogether && zAt[at + l] == first;
    }
    for (int l = 0; l < kWidth; ++l) {
      if (!(lanes & (1u << l))) zAt[at + l] = first;  // (those that hold nothing follow)
    }
    if (steps <= 0) return;
    budget[g] = static_cast<int>(LaneMin<long long>(steps, INT_MAX));
    run[g] = 0;
    runLanes[g] = lanes;
    together[g] = bTogether;
  };
  // A run's step taken: δ, z and Z_(k+1) (the step's length apart), and the derivative.
  const auto runStep = [&](int g, V dx, V dy, V wx, V wy, V Z1x, V Z1y) {
    if constexpr (bDerivative) {
      dZ[g] = DeepDerivativeStep<Ops, nPower>({zX[g], zY[g]}, dZ[g], derivOne);
    }
    ddX[g] = dx;
    ddY[g] = dy;
    zX[g] = wx;
    zY[g] = wy;
    Zx[g] = Z1x;
    Zy[g] = Z1y;
  };
  const auto endRun = [&](int g) {
    const V steps = Ops::Set1(static_cast<double>(run[g]));
    k[g] = Ops::Add(k[g], steps);
    nIter[g] = Ops::Add(nIter[g], steps);
    run[g] = -1;
  };
  for (int g = 0; g < kGroups; ++g) tryRun(g);
  while (held != 0) {
    std::uint32_t going = 0, givenBack = 0, full = 0;
    std::uint32_t endsBeyond = 0;  // (bEndsBack) given back before the step beyond
#pragma GCC unroll 8
    for (int g = 0; g < kGroups; ++g) {
      const int at = kWidth * g;
      if (((held >> at) & kGroupMask) == 0) continue;  // nothing left for it
      if (run[g] >= 0) {
        // Z_(k+s+1) of each lane, s steps into the run.
        const std::uintptr_t ahead =
            (2 * static_cast<std::uintptr_t>(run[g]) + 2) * sizeof(double);
        V Z1x, Z1y;
        if (together[g]) {
          const double* const pAt = reinterpret_cast<const double*>(zAt[at] + ahead);
          Z1x = Ops::Set1(pAt[0]);
          Z1y = Ops::Set1(pAt[1]);
        } else {
          Ops::LoadPairs(zAt + at, ahead, Z1x, Z1y);
        }
        const C n = DeepLaneStep<Ops, nPower>({Zx[g], Zy[g]}, {ddX[g], ddY[g]},
                                              {Ops::Load(dcx + at), Ops::Load(dcy + at)});
        const V nx = n.x, ny = n.y;
        const V wx = Ops::Add(Z1x, nx), wy = Ops::Add(Z1y, ny);
        const V w2 = Ops::Add(Ops::Mul(wx, wx), Ops::Mul(wy, wy));
        const V mn = LMaxAbs<Ops>(nx, ny);
        const M beyondNow = Ops::Gt(w2, Ops::Load(plain + at));
        M off = Ops::Or(beyondNow, Ops::Le(mn, Ops::Load(sinkBelow + at)));
        // Rebased lanes (closer to 0 than δ) go on from the orbit's beginning in the run too.
        const M rebase = Ops::And(Ops::Lt(LMaxAbs<Ops>(wx, wy), mn), restartMask);
        // The usual step of the bailout loop, with one test: nothing rebases, sinks or goes
        // beyond, and |z|² stays below the bailout, the run goes on; as the cases below make
        // it then. (In the convergence loop, whose test needs the step's length, it did not
        // pay.)
        if constexpr (!bConvergence) {
          const std::uint32_t odd =
              static_cast<std::uint32_t>(Ops::Bits(Ops::Or(rebase, off))) |
              ~static_cast<std::uint32_t>(Ops::Bits(Ops::Lt(w2, bailout)));
          if (__builtin_expect((odd & runLanes[g]) == 0 && run[g] + 1 != budget[g], 1)) {
            runStep(g, nx, ny, wx, wy, Z1x, Z1y);
            ++run[g];
            going |= runLanes[g] << at;
            continue;
          }
        }
        const std::uint32_t rebased = static_cast<std::uint32_t>(Ops::Bits(rebase)) & runLanes[g];
        V rx = nx, ry = ny;
        if (__builtin_expect(rebased != 0, 0)) {
          // δ = z, whose size decides whether it sinks.
          rx = Ops::Blend(nx, wx, rebase);
          ry = Ops::Blend(ny, wy, rebase);
          off = Ops::Or(beyondNow, Ops::Le(Ops::Blend(mn, LMaxAbs<Ops>(wx, wy), rebase),
                                           Ops::Load(sinkBelow + at)));
        }
        if (__builtin_expect((static_cast<std::uint32_t>(Ops::Bits(off)) & runLanes[g]) == 0, 1)) {
          // The step's length, which only the convergence loop tests.
          V d = zero;
          if constexpr (bConvergence) {
            const V dx = Ops::Sub(wx, zX[g]), dy = Ops::Sub(wy, zY[g]);
            d = Ops::Add(Ops::Mul(dx, dx), Ops::Mul(dy, dy));
          }
          runStep(g, rx, ry, wx, wy, Z1x, Z1y);
          if constexpr (bConvergence) dConv[g] = d;
          if (__builtin_expect(rebased != 0, 0)) {
            // Z_0 = 0, and k counts from the step after this one: the run's end adds its
            // length to k.
            Zx[g] = Ops::Blend(Z1x, zero, rebase);
            Zy[g] = Ops::Blend(Z1y, zero, rebase);
            k[g] = Ops::Blend(k[g], Ops::Set1(-static_cast<double>(run[g] + 1)), rebase);
            if (nPeriod > 0) fr[g] = Ops::Blend(fr[g], zero, rebase);
            together[g] = false;
            // On the critical orbit, from Z_1 at the next step; as long as it lasts.
            for (std::uint32_t b = rebased; b != 0; b &= b - 1) {
              const int lane = at + __builtin_ctz(b);
              orbitOf[lane] = pCritical;
              lastOf[lane] = orbits.nLastCritical;
              zAt[lane] = reinterpret_cast<std::uintptr_t>(pCritical) - ahead;
            }
            budget[g] = LaneMin(budget[g], run[g] + 1 + orbits.nLastCritical);
          }
          going |= runLanes[g] << at;
          // The next step's test, as the loop makes it: the run ends where it fails.
          const M on = bConvergence ? Ops::Gt(d, tiny) : Ops::Lt(w2, bailout);
          if (++run[g] == budget[g] ||
              (static_cast<std::uint32_t>(Ops::Bits(on)) & runLanes[g]) != runLanes[g]) {
            endRun(g);
          }
          continue;
        }
        if (!bEndsBack && rebased == 0 &&
            (static_cast<std::uint32_t>(Ops::Bits(Ops::Le(mn, Ops::Load(sinkBelow + at)))) &
             runLanes[g]) == 0) {
          // Only lanes going beyond the radius: the step in full would make just this step,
          // and those lanes' formula's own steps from here (flag 1). The run ends with it.
          // (With bEndsBack the step in full gives them back before it instead.)
          if constexpr (bConvergence) {
            const V dx = Ops::Sub(wx, zX[g]), dy = Ops::Sub(wy, zY[g]);
            dConv[g] = Ops::Add(Ops::Mul(dx, dx), Ops::Mul(dy, dy));
          }
          runStep(g, nx, ny, wx, wy, Z1x, Z1y);
          flag[g] = Ops::Blend(flag[g], one, beyondNow);
          ++run[g];
          endRun(g);
          going |= runLanes[g] << at;
          full |= 1u << g;  // for the lanes' leaving and the next run, below
          continue;
        }
        endRun(g);  // and the step in full
      }
      full |= 1u << g;
      // flag: 1 in the formula's own steps, 2 given back below the double range.
      const M plainNow = Ops::Eq(flag[g], one);
      M giveBack = Ops::Or(Ops::Gt(flag[g], one),
                           Ops::AndNot(Ops::Ge(k[g], Ops::Load(lastOf + at)), plainNow));
      const M counting = Ops::Lt(nIter[g], limit);
      const V m2 = Ops::Add(Ops::Mul(zX[g], zX[g]), Ops::Mul(zY[g], zY[g]));
      // The loop's test, as the scalar loop makes it. Convergence: a short step settles the
      // orbit unless the map's derivative 2z may make the next longer
      // (Difference::StepsMayGrow). Bailout: |z|² below it.
      const M longStep = Ops::Gt(dConv[g], tiny);
      M go = bConvergence ? Ops::And(counting, longStep) : Ops::And(counting, Ops::Lt(m2, bailout));
      const M shortStep = Ops::AndNot(Ops::And(counting, Ops::Ge(dConv[g], zero)), longStep);
      if (bConvergence && Ops::Bits(shortStep) != 0) {  // rare: most steps are long
        go = Ops::Or(go, Ops::And(shortStep, Ops::Gt(Ops::Mul(four, m2), one)));
        // The reference's own point, whose orbit may stand exactly still: the scalar loop
        // knows whether it does.
        const M own = Ops::And(Ops::And(Ops::Eq(ddX[g], zero), Ops::Eq(ddY[g], zero)),
                               Ops::And(Ops::Eq(Ops::Load(dcx + at), zero),
                                        Ops::Eq(Ops::Load(dcy + at), zero)));
        giveBack = Ops::Or(giveBack, Ops::And(shortStep, own));
      }
      if (nPeriod > 0) {
        // At the period of a nucleus, from its start: whether it is inside is told outside.
        giveBack = Ops::Or(giveBack, Ops::AndNot(Ops::And(Ops::Gt(fr[g], zero),
                                                          Ops::Eq(k[g], period)),
                                                 plainNow));
      }
      // Given back: it goes on, but not in these steps.
      const M back = Ops::And(go, giveBack);
      const M stepping = Ops::AndNot(go, back);
      const M differenceStepping = Ops::AndNot(stepping, plainNow);
      going |= static_cast<std::uint32_t>(Ops::Bits(go)) << at;
      givenBack |= static_cast<std::uint32_t>(Ops::Bits(back)) << at;
      const int nDifference = Ops::Bits(differenceStepping);
      if (Ops::Bits(stepping) == 0) continue;
      // Z_(k+1) of the orbit each lane follows, for the lanes that step only (the others
      // may stand at the end; they take any Z, unused). (Z_k is the last step's.)
      V Z1x = zero, Z1y = zero;
      if (nDifference != 0) {
        Ops::Store(kd + at, k[g]);
        std::uintptr_t from[kWidth];
        for (int l = 0; l < kWidth; ++l) {
          const double* const p =
              (nDifference >> l) & 1
                  ? orbitOf[at + l] + 2 * static_cast<std::size_t>(kd[at + l]) + 2
                  : pStart;
          from[l] = reinterpret_cast<std::uintptr_t>(p);
        }
        Ops::LoadPairs(from, 0, Z1x, Z1y);
      }
      // δ ← δ·S + δc; z = Z' + δ
      const C n = DeepLaneStep<Ops, nPower>({Zx[g], Zy[g]}, {ddX[g], ddY[g]},
                                            {Ops::Load(dcx + at), Ops::Load(dcy + at)});
      const V nx = n.x, ny = n.y;
      // The formula's own step for the lanes beyond its radius: zⁿ + c, as PlainStep.
      const C z{zX[g], zY[g]};
      C power = DMul<Ops>(z, z);
      for (int i = 2; i < nPower; ++i) power = DMul<Ops>(power, z);
      const V qx = Ops::Add(power.x, Ops::Load(cx + at));
      const V qy = Ops::Add(power.y, Ops::Load(cy + at));
      const V wx = Ops::Blend(Ops::Add(Z1x, nx), qx, plainNow);
      const V wy = Ops::Blend(Ops::Add(Z1y, ny), qy, plainNow);
      const V dx = Ops::Sub(wx, zX[g]), dy = Ops::Sub(wy, zY[g]);
      const V d = Ops::Add(Ops::Mul(dx, dx), Ops::Mul(dy, dy));
      const M beyond = Ops::Or(plainNow, Ops::Gt(Ops::Add(Ops::Mul(wx, wx), Ops::Mul(wy, wy)),
                                                 Ops::Load(plain + at)));
      M step = stepping, differenceStep = differenceStepping;
      if constexpr (bEndsBack) {  // given back before the step beyond (none is beyond yet)
        const M ending = Ops::And(differenceStep, beyond);
        givenBack |= static_cast<std::uint32_t>(Ops::Bits(ending)) << at;
        endsBeyond |= static_cast<std::uint32_t>(Ops::Bits(ending)) << at;
        step = Ops::AndNot(step, ending);
        differenceStep = Ops::AndNot(differenceStep, ending);
      }
      // Closer to 0 than δ: on from the orbit's beginning, with δ = z.
      M rebase = Ops::AndNot(
          Ops::And(Ops::Gt(restart, zero), Ops::Lt(LMaxAbs<Ops>(wx, wy), LMaxAbs<Ops>(nx, ny))),
          beyond);
      if (nPeriod > 0) {
        // Not on the step to the period from the start (Difference::Next); from then on
        // the pixel is no longer fresh once restarted.
        rebase = Ops::AndNot(
            rebase, Ops::And(Ops::Gt(fr[g], zero), Ops::Eq(Ops::Add(k[g], one), period)));
        fr[g] = Ops::Blend(fr[g], zero, Ops::And(rebase, differenceStep));
      }
      const M rebased = Ops::And(rebase, differenceStep);
      for (std::uint32_t b = static_cast<std::uint32_t>(Ops::Bits(rebased)); b != 0; b &= b - 1) {
        orbitOf[at + __builtin_ctz(b)] = pCritical;  // on the critical orbit
        lastOf[at + __builtin_ctz(b)] = orbits.nLastCritical;
      }
      const V rx = Ops::Blend(nx, wx, rebase), ry = Ops::Blend(ny, wy, rebase);
      const V kNext = Ops::Blend(Ops::Add(k[g], one), zero, rebase);
      const V m = LMaxAbs<Ops>(rx, ry);
      const M sinks =
          Ops::AndNot(Ops::Or(Ops::Lt(m, floor), Ops::Ge(Ops::Load(hold + at), m)), beyond);
      const V flagNow = Ops::Blend(Ops::Blend(zero, two, sinks), one, beyond);
      ddX[g] = Ops::Blend(ddX[g], rx, differenceStep);
      ddY[g] = Ops::Blend(ddY[g], ry, differenceStep);
      if constexpr (bDerivative) {
        const C dNext = DeepDerivativeStep<Ops, nPower>({zX[g], zY[g]}, dZ[g], derivOne);
        dZ[g] = {Ops::Blend(dZ[g].x, dNext.x, step), Ops::Blend(dZ[g].y, dNext.y, step)};
      }
      zX[g] = Ops::Blend(zX[g], wx, step);
      zY[g] = Ops::Blend(zY[g], wy, step);
      if constexpr (bConvergence) dConv[g] = Ops::Blend(dConv[g], d, step);  // (tested there only)
      k[g] = Ops::Blend(k[g], kNext, differenceStep);
      Zx[g] = Ops::Blend(Zx[g], Ops::Blend(Z1x, zero, rebase), differenceStep);  // Z_0 = 0
      Zy[g] = Ops::Blend(Zy[g], Ops::Blend(Z1y, zero, rebase), differenceStep);
      flag[g] = Ops::Blend(flag[g], flagNow, step);
      nIter[g] = Ops::Blend(nIter[g], Ops::Add(nIter[g], one), step);
    }
    // Lanes that stopped (their count is nIter + 1) or are given back take new pixels, and
    // so do those just gone beyond the radius, whose last steps are made here one by one.
    const std::uint32_t stopped = held & ~(going & ~givenBack);
    std::uint32_t beyond = 0;
    for (int g = 0; full != 0 && g < kGroups; ++g) {
      if (!(full & (1u << g))) continue;
      beyond |= static_cast<std::uint32_t>(Ops::Bits(Ops::Eq(flag[g], one))) << (kWidth * g);
    }
    const std::uint32_t leaving = stopped | (held & beyond);
    for (int g = 0; leaving != 0 && g < kGroups; ++g) {
      const int at = kWidth * g;
      if (((leaving >> at) & kGroupMask) == 0) continue;
      store(g);
      for (int l = 0; l < kWidth; ++l) {
        const int lane = at + l;
        if (!(leaving & (1u << lane))) continue;
        DeepLane& p = pPixels[pixel[lane]];
        // Ended: at the test that failed (its count not yet made) or before the step beyond.
        const bool bEnded = bEndsBack && ((endsBeyond & (1u << lane)) ||
                                          ((stopped & ~givenBack) & (1u << lane)));
        if (!(stopped & (1u << lane))) {
          if (!finishBeyond(lane)) continue;  // a step the lanes must make: on in them
          p.state = kDeepLaneDone;
          p.steps = static_cast<int>(iter[lane]) + 1;
        } else if ((givenBack & (1u << lane)) || bEnded) {
          p.state = bEnded ? kDeepLaneEnded : kDeepLaneBack;
          p.ddx = ddx[lane];
          p.ddy = ddy[lane];
          p.k = static_cast<int>(kd[lane]);
          p.steps = static_cast<int>(iter[lane]);
          p.bExtended = flags[lane] == 2;
          p.zx = zx[lane];
          p.zy = zy[lane];
          p.conv = conv[lane];
          p.bFresh = fresh[lane] != 0;
          p.bOnCritical = orbitOf[lane] != pStart;
          if constexpr (bDerivative) {
            p.dzx = dzx[lane];
            p.dzy = dzy[lane];
          }
        } else {  // (never with bEndsBack)
          p.state = kDeepLaneDone;
          p.steps = static_cast<int>(iter[lane]) + 1;
        }
        take(lane);
        if (pixel[lane] < 0) held &= ~(1u << lane);
      }
      load(g);
    }
    for (int g = 0; full != 0 && g < kGroups; ++g) {
      if (full & (1u << g)) tryRun(g);
    }
  }
}

// Entry I of the table of what goes deep, if it has lanes and is nFormula (read at compile
// time only, as in lane_loop.h).
template <class Ops, std::size_t I>
bool RunDeepEntryLanes(int nFormula, DeepLane* pPixels, int nCount, const DeepLaneOrbits& orbits,
                       int nMaxIter, bool bCanRestart, int nPeriod, int nBailout,
                       const DeepLaneNoting* pNoting) {
  if constexpr (kDeepFormulas[I].bLanes) {
    static_assert(kDeepFormulas[I].eStep == EDeepStep::kPowerPlusC, "a lane step for it");
    if (nFormula != kDeepFormulas[I].nFormula) return false;
    // The inside is told for z² + c only (nucleus_interior.h).
    constexpr bool bInsideTold = kDeepFormulas[I].nPower == 2;
    constexpr int nPower = kDeepFormulas[I].nPower;
    constexpr bool bSettles = kDeepFormulas[I].bSettles;
    const int nTold = bInsideTold ? nPeriod : 0;
    if (!pNoting) {
      RunDeepLaneLoop<Ops, nPower, bSettles, false>(pPixels, nCount, orbits, nMaxIter,
                                                    bCanRestart, nTold, nBailout);
    } else if (!pNoting->bDerivative) {
      RunDeepLaneLoop<Ops, nPower, bSettles, true>(pPixels, nCount, orbits, nMaxIter, bCanRestart,
                                                   nTold, nBailout);
    } else {
      RunDeepLaneLoop<Ops, nPower, bSettles, true, true>(pPixels, nCount, orbits, nMaxIter,
                                                         bCanRestart, nTold, nBailout,
                                                         pNoting->dDerivOne);
    }
    return true;
  }
  return false;
}

template <class Ops, std::size_t... I>
void RunDeepTableLanes(std::index_sequence<I...>, int nFormula, DeepLane* pPixels, int nCount,
                       const DeepLaneOrbits& orbits, int nMaxIter, bool bCanRestart, int nPeriod,
                       int nBailout, const DeepLaneNoting* pNoting) {
  (RunDeepEntryLanes<Ops, I>(nFormula, pPixels, nCount, orbits, nMaxIter, bCanRestart, nPeriod,
                             nBailout, pNoting) ||
   ...);
}

// The formulas of deep_formulas.h that have lanes.
template <class Ops>
void RunDeepFormulaLanes(DeepLane* pPixels, int nCount, const DeepLaneOrbits& orbits,
                         int nMaxIter, bool bCanRestart, int nPeriod, int nFormula,
                         int nBailout, const DeepLaneNoting* pNoting) {
  RunDeepTableLanes<Ops>(std::make_index_sequence<std::size(kDeepFormulas)>{}, nFormula, pPixels,
                         nCount, orbits, nMaxIter, bCanRestart, nPeriod, nBailout, pNoting);
}

}  // namespace
}  // namespace frm
