// The deep pixels of formula 1 on SIMD lanes (see perturbed.cpp for the arithmetic): the
// steps of the difference δ in doubles, rebasing included, lane by lane with exactly the
// scalar operations in the same order, and then the formula's own steps once the orbit is
// beyond their radius. A lane gives its pixel back to the scalar loop, with where it
// stands, for everything else: when the reference orbit ends, and when δ sinks below the
// double range. Written
// once over the Ops of lane_loop.h (and Eq, Max, Abs, AndNot, Or, and Gather: element
// 2k + offset of each lane's k, where the mask is set); compiled by the lane files alone,
// with internal linkage.
#pragma once

#include "engine/engine_state.h"
#include "engine/lanes.h"

namespace frm {
namespace {

template <class Ops>
typename Ops::V LMaxAbs(typename Ops::V x, typename Ops::V y) {
  return Ops::Max(Ops::Abs(x), Ops::Abs(y));
}

template <class Ops>
void RunDeepLaneLoop(DeepLane* pPixels, int nCount, const double* pZ, int nLast, int nMaxIter,
                     bool bCanRestart) {
  using V = typename Ops::V;
  using M = typename Ops::M;
  constexpr int kWidth = Ops::kWidth;
  constexpr int kGroups = Ops::kGroups;
  constexpr int kLanes = kWidth * kGroups;
  alignas(64) double ddx[kLanes], ddy[kLanes], dcx[kLanes], dcy[kLanes], cx[kLanes], cy[kLanes],
      zx[kLanes], zy[kLanes], conv[kLanes], iter[kLanes], hold[kLanes], plain[kLanes], kd[kLanes],
      flags[kLanes];
  int pixel[kLanes];
  int next = 0;
  const auto take = [&](int lane) {
    while (next < nCount && pPixels[next].state != kDeepLaneWaiting) ++next;
    if (next >= nCount) {
      pixel[lane] = -1;
      ddx[lane] = ddy[lane] = dcx[lane] = dcy[lane] = cx[lane] = cy[lane] = zx[lane] = zy[lane] = 0;
      conv[lane] = 1;
      iter[lane] = hold[lane] = plain[lane] = kd[lane] = flags[lane] = 0;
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
    conv[lane] = 1;  // the loop's first test passes
    iter[lane] = p.steps;
    hold[lane] = p.hold;
    plain[lane] = p.plain;
    kd[lane] = p.k;
    flags[lane] = 0;  // no reason yet to give the pixel back
  };
  std::uint32_t held = 0;
  for (int lane = 0; lane < kLanes; ++lane) {
    take(lane);
    if (pixel[lane] >= 0) held |= 1u << lane;
  }
  const V one = Ops::Set1(1.0);
  const V two = Ops::Set1(2.0);
  const V zero = Ops::Set1(0.0);
  const V tiny = Ops::Set1(kTiny);
  const V limit = Ops::Set1(static_cast<double>(nMaxIter));
  const V last = Ops::Set1(static_cast<double>(nLast));
  const V floor = Ops::Set1(0x1p-960);
  const V restart = Ops::Set1(bCanRestart ? 1.0 : 0.0);
  while (held != 0) {
    for (int g = 0; g < kGroups; ++g) {
      const int at = kWidth * g;
      if (((held >> at) & ((1u << kWidth) - 1)) == 0) continue;
      V ddX = Ops::Load(ddx + at), ddY = Ops::Load(ddy + at);
      V zX = Ops::Load(zx + at), zY = Ops::Load(zy + at);
      V dConv = Ops::Load(conv + at);
      V k = Ops::Load(kd + at);
      V flag = Ops::Load(flags + at);
      const V nIter = Ops::Load(iter + at);
      // The loop's test, as the scalar loop makes it.
      const M go = Ops::And(Ops::Lt(nIter, limit), Ops::Gt(dConv, tiny));
      // flag: 1 in the formula's own steps, 2 given back below the double range.
      const M plainNow = Ops::Eq(flag, one);
      // Given back: it goes on, but not in these steps.
      const M back = Ops::And(go, Ops::Or(Ops::Gt(flag, one),
                                          Ops::AndNot(Ops::Ge(k, last), plainNow)));
      const M step = Ops::AndNot(go, back);
      const M differenceStep = Ops::AndNot(step, plainNow);
      const int nGo = Ops::Bits(go), nBack = Ops::Bits(back);
      if (Ops::Bits(step) != 0) {
        // Z_k and Z_(k+1), for the lanes that step only (the others may stand at the end):
        // one load for all when they stand at the same step, as lanes that started
        // together do until one of them is rebased.
        const int nDifference = Ops::Bits(differenceStep);
        const double k0 =
            nDifference ? kd[at + __builtin_ctz(static_cast<unsigned>(nDifference))] : 0;
        const V k0v = Ops::Set1(k0);
        const bool bTogether =
            Ops::Bits(Ops::And(differenceStep, Ops::Eq(k, k0v))) == nDifference;
        const std::size_t i0 = 2 * static_cast<std::size_t>(k0);
        const V Zx = bTogether ? Ops::Set1(pZ[i0]) : Ops::Gather(pZ, k, 0, differenceStep);
        const V Zy = bTogether ? Ops::Set1(pZ[i0 + 1]) : Ops::Gather(pZ, k, 1, differenceStep);
        const V Z1x = bTogether ? Ops::Set1(pZ[i0 + 2]) : Ops::Gather(pZ, k, 2, differenceStep);
        const V Z1y = bTogether ? Ops::Set1(pZ[i0 + 3]) : Ops::Gather(pZ, k, 3, differenceStep);
        // S = 2Z + δ; δ ← δ·S + δc; z = Z' + δ
        const V sx = Ops::Add(Ops::Mul(two, Zx), ddX);
        const V sy = Ops::Add(Ops::Mul(two, Zy), ddY);
        const V px = Ops::Sub(Ops::Mul(ddX, sx), Ops::Mul(ddY, sy));
        const V py = Ops::Add(Ops::Mul(ddX, sy), Ops::Mul(ddY, sx));
        const V nx = Ops::Add(px, Ops::Load(dcx + at));
        const V ny = Ops::Add(py, Ops::Load(dcy + at));
        // The formula's own step for the lanes beyond its radius: z² + c.
        const V qx = Ops::Add(Ops::Sub(Ops::Mul(zX, zX), Ops::Mul(zY, zY)), Ops::Load(cx + at));
        const V qy = Ops::Add(Ops::Add(Ops::Mul(zX, zY), Ops::Mul(zY, zX)), Ops::Load(cy + at));
        const V wx = Ops::Blend(Ops::Add(Z1x, nx), qx, plainNow);
        const V wy = Ops::Blend(Ops::Add(Z1y, ny), qy, plainNow);
        const V dx = Ops::Sub(wx, zX), dy = Ops::Sub(wy, zY);
        const V d = Ops::Add(Ops::Mul(dx, dx), Ops::Mul(dy, dy));
        const M beyond = Ops::Or(plainNow, Ops::Gt(Ops::Add(Ops::Mul(wx, wx), Ops::Mul(wy, wy)),
                                                   Ops::Load(plain + at)));
        // Closer to 0 than δ: on from the orbit's beginning, with δ = z.
        const M rebase = Ops::AndNot(
            Ops::And(Ops::Gt(restart, zero), Ops::Lt(LMaxAbs<Ops>(wx, wy), LMaxAbs<Ops>(nx, ny))),
            beyond);
        const V rx = Ops::Blend(nx, wx, rebase), ry = Ops::Blend(ny, wy, rebase);
        const V kNext = Ops::Blend(Ops::Add(k, one), zero, rebase);
        const V m = LMaxAbs<Ops>(rx, ry);
        const M sinks =
            Ops::AndNot(Ops::Or(Ops::Lt(m, floor), Ops::Ge(Ops::Load(hold + at), m)), beyond);
        const V flagNow = Ops::Blend(Ops::Blend(zero, two, sinks), one, beyond);
        ddX = Ops::Blend(ddX, rx, differenceStep);
        ddY = Ops::Blend(ddY, ry, differenceStep);
        zX = Ops::Blend(zX, wx, step);
        zY = Ops::Blend(zY, wy, step);
        dConv = Ops::Blend(dConv, d, step);
        k = Ops::Blend(k, kNext, differenceStep);
        flag = Ops::Blend(flag, flagNow, step);
        Ops::Store(ddx + at, ddX);
        Ops::Store(ddy + at, ddY);
        Ops::Store(zx + at, zX);
        Ops::Store(zy + at, zY);
        Ops::Store(conv + at, dConv);
        Ops::Store(kd + at, k);
        Ops::Store(flags + at, flag);
        Ops::Store(iter + at, Ops::Blend(nIter, Ops::Add(nIter, one), step));
      }
      // Lanes that stopped (their count is nIter + 1) or are given back take new pixels.
      const std::uint32_t groupHeld = (held >> at) & ((1u << kWidth) - 1);
      const std::uint32_t leaving = groupHeld & ~(static_cast<std::uint32_t>(nGo) & ~nBack);
      for (int l = 0; leaving != 0 && l < kWidth; ++l) {
        if (!(leaving & (1u << l))) continue;
        const int lane = at + l;
        DeepLane& p = pPixels[pixel[lane]];
        if (nBack & (1 << l)) {
          p.state = kDeepLaneBack;
          p.ddx = ddx[lane];
          p.ddy = ddy[lane];
          p.k = static_cast<int>(kd[lane]);
          p.steps = static_cast<int>(iter[lane]);
          p.bExtended = flags[lane] == 2;
        } else {
          p.state = kDeepLaneDone;
          p.steps = static_cast<int>(iter[lane]) + 1;
        }
        take(lane);
        if (pixel[lane] < 0) held &= ~(1u << lane);
      }
    }
  }
}

}  // namespace
}  // namespace frm
