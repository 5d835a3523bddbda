// CRenderProgress: where a view's render (or kernel pass) stands, as one state machine.
//
//   Idle ──Request──▶ Requested ──Start──▶ Running ──last unit──▶ Idle (finished)
//                        ▲    └─Refuse──▶ Idle         │ └─Refuse (a failure)──▶ Idle
//                        └──────── Request ─────────────┘   (the next step starts anew)
//
// Abort marks a requested render; the next step completes it as it stands. Whether the
// next pass filters the picture (a kernel pass) and whether the picture is halved after
// it (anti-aliasing) are part of the request.
#pragma once

#include "compute/unit_order.h"

class CRenderProgress {
 public:
  enum class EPhase { Idle, Requested, Running };
  enum class EPass { Fractal, Kernel };

  // A render is wanted or running: the view takes idle ticks, "Abort" is enabled.
  bool Requested() const { return m_phase != EPhase::Idle; }
  bool Running() const { return m_phase == EPhase::Running; }
  bool AbortRequested() const { return m_bAbort; }
  bool Finished() const { return m_bFinished; }  // the last render or pass ran to its end
  bool KernelPass() const { return m_pass == EPass::Kernel; }
  bool HalveAfter() const { return m_bHalveAfter; }

  // The units of the running render, and how many are committed.
  const CUnitPlan& Plan() const { return m_plan; }
  int UnitsCommitted() const { return m_nCommitted; }
  // Row mode: the row the render has reached (rows are committed from the top down).
  int Row() const { return m_plan.nHeight - 1 - m_nCommitted; }

  // A command wants a new picture; the next step sets it up from scratch.
  void Request() {
    m_phase = EPhase::Requested;
    m_bFinished = false;
  }
  void RequestKernelPass() {
    m_pass = EPass::Kernel;
    Request();
  }
  void HalveAfterPass(bool bHalve) { m_bHalveAfter = bHalve; }
  void EndKernelPasses() { m_pass = EPass::Fractal; }
  void Abort() { m_bAbort = true; }
  // A pass that cannot start or go on ends without completing, and no kernel pass or
  // halving follows it.
  void Stop() {
    Refuse();
    EndKernelPasses();
    HalveAfterPass(false);
  }

  void Start(const CUnitPlan& plan) {
    m_phase = EPhase::Running;
    m_plan = plan;
    m_nCommitted = 0;
  }
  // The render cannot start, or cannot go on: it ends without completing.
  void Refuse() { m_phase = EPhase::Idle; }
  // The view goes elsewhere: no render is wanted, and no Abort waits for the next one.
  void GiveUp() {
    Refuse();
    m_bAbort = false;
  }
  // One more unit committed; true when it was the last (the render has finished).
  bool Advance() {
    ++m_nCommitted;
    if (m_nCommitted < m_plan.Units()) return false;
    m_phase = EPhase::Idle;
    m_bFinished = true;
    return true;
  }
  // The render completes, finished or aborted; returns whether it was aborted.
  bool Complete() {
    const bool bAborted = m_bAbort;
    m_phase = EPhase::Idle;
    m_bAbort = false;
    return bAborted;
  }

 private:
  EPhase m_phase = EPhase::Idle;
  EPass m_pass = EPass::Fractal;
  bool m_bAbort = false;
  bool m_bFinished = false;
  bool m_bHalveAfter = false;
  CUnitPlan m_plan;
  int m_nCommitted = 0;
};
