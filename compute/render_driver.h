// CRenderDriver: the steps of one render (or kernel pass) on the worker pool, the same for
// whoever shows it. A step waits for the set-up or shows how far it got, installs what the
// set-up made, hands units to the workers and commits the next ones done, in the plan's
// order. Whoever drives it (the window, the command line) says through a CRenderSink where
// the pixels go and what a committed unit means to it.
//
// Two paces: ahead, the workers compute units into slots of their own and a step that
// finds the next unit unfinished does nothing (the window's thread never waits); waiting,
// a step hands its units over, waits for them and they write the picture in place.
//
// What stops a render is a value (CRenderFault), not a message: the caller decides what
// to say about it.
#pragma once

#include <memory>
#include <string>

#include "compute/render_job.h"
#include "compute/render_pool.h"

enum class ERenderFault {
  None,
  NoPicture,      // the picture at the render's size could not be made
  NoTempBlock,    // a kernel pass's temporary block could not be made
  SourceChanged,  // a kernel pass's picture is no longer the pass's size
  WorkerFailed,   // a worker failed (out of memory, a deep centre that is not a number)
};

struct CRenderFault {
  ERenderFault kind = ERenderFault::None;
  std::string strText;  // a worker's own words, for WorkerFailed
  explicit operator bool() const { return kind != ERenderFault::None; }
};

// The window's words for a fault.
std::string WindowMessageOf(const CRenderFault& fault);

// What the driver needs from whoever shows the render.
class CRenderSink {
 public:
  virtual ~CRenderSink() = default;
  // The render goes on (the last unit not yet committed, no stop).
  virtual bool RenderRunning() const = 0;
  // Called while the set-up is not done.
  virtual void SetUpPending() {}
  // What the set-up made becomes the picture's; a fault when the render cannot go on.
  virtual CRenderFault Install(CRenderJob& job) = 0;
  // The recipes the next units take; false when a kernel pass cannot go on.
  virtual bool Recipes(std::shared_ptr<const CPixelRecipe>& recipe,
                       std::shared_ptr<const CKernelRecipe>& kernel) = 0;
  // Where the render's pixels go now; false (pBits null) when the picture is no longer
  // the render's size.
  virtual bool Target(CUnitTarget& target) = 0;
  // One unit committed (bFits: its pixels went into the picture).
  virtual void Committed(const CUnitSummary& summary, bool bFits) = 0;
};

class CRenderDriver {
 public:
  enum class EPace { Ahead, Waiting };

  CRenderDriver(CRenderPool& pool, CRenderPool::COwner owner) : m_pool(pool), m_owner(owner) {}
  ~CRenderDriver() { Cancel(); }
  CRenderDriver(const CRenderDriver&) = delete;
  CRenderDriver& operator=(const CRenderDriver&) = delete;

  // A new render: the job made and its set-up begun. Waiting, a step commits up to
  // nUnitsPerStep units.
  void Start(CRenderRequest request, EPace pace, int nUnitsPerStep = 1);
  // The job is dropped without waiting: it goes on a worker, with whatever it still holds.
  void Cancel();

  // One step. False when the render had to stop: fault says why.
  bool Step(CRenderSink& sink, CRenderFault& fault);

  bool Active() const { return m_pJob != nullptr; }
  bool Installed() const { return m_bInstalled; }
  bool SetUpDone() const { return m_pJob && m_pJob->SetUpDone(); }
  // Units committed since the start.
  int Committed() const { return m_nCommitted; }
  // The workers are computing what the next step would take: a step now does nothing.
  bool Pending() const;

 private:
  bool HandOver(CRenderSink& sink, CRenderFault& fault);
  bool CommitNext(CRenderSink& sink, CRenderFault& fault);

  CRenderPool& m_pool;
  CRenderPool::COwner m_owner;
  std::shared_ptr<CRenderJob> m_pJob;
  EPace m_pace = EPace::Waiting;
  int m_nUnitsPerStep = 1;
  bool m_bInstalled = false;
  int m_nCommitted = 0;
};
