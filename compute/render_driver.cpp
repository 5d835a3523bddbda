#include "compute/render_driver.h"

#include <algorithm>

namespace {

// Units the workers may compute ahead of the steps, and the pixels their slots may hold
// (about 10 MB).
constexpr int kMaxUnitsAhead = 64;
constexpr long long kMaxPixelsAhead = 1LL << 19;

}  // namespace

std::string WindowMessageOf(const CRenderFault& fault) {
  switch (fault.kind) {
    case ERenderFault::NoPicture:
      return "Error Creating DIB";
    case ERenderFault::NoTempBlock:
      return "Error Creating DIB_Temp";
    case ERenderFault::SourceChanged:
      return "Error with Spatial Operator";
    case ERenderFault::WorkerFailed:
      return fault.strText;
    case ERenderFault::None:
      break;
  }
  return {};
}

void CRenderDriver::Start(CRenderRequest request, EPace pace, int nUnitsPerStep) {
  Cancel();
  m_pace = pace;
  m_nUnitsPerStep = std::max(nUnitsPerStep, 1);
  m_nCommitted = 0;
  m_pJob = std::make_shared<CRenderJob>(std::move(request), m_pool, m_owner);
  m_pJob->StartSetUp();
}

void CRenderDriver::Cancel() {
  m_bInstalled = false;
  if (!m_pJob) return;
  m_pJob->Cancel();
  // The job goes on a worker: freeing its slots is no work for the driving thread.
  m_pool.Submit(nullptr, 1, [job = std::move(m_pJob)](int) {});
}

bool CRenderDriver::Pending() const {
  if (m_pace != EPace::Ahead || !m_pJob) return false;
  if (!m_bInstalled) return !m_pJob->SetUpDone();
  return m_nCommitted < m_pJob->Plan().Units() && !m_pJob->UnitDone(m_nCommitted);
}

bool CRenderDriver::Step(CRenderSink& sink, CRenderFault& fault) {
  const bool bAhead = m_pace == EPace::Ahead;
  if (!m_bInstalled) {
    if (!m_pJob->SetUpDone()) {
      sink.SetUpPending();
      if (bAhead) return true;
      m_pJob->WaitSetUp();
    }
    m_bInstalled = true;
    fault = sink.Install(*m_pJob);
    if (fault) return false;
    if (bAhead) return HandOver(sink, fault);
  }
  if (bAhead) {
    if (!m_pJob->UnitDone(m_nCommitted)) return true;
    if (!CommitNext(sink, fault)) return false;
    return !sink.RenderRunning() || HandOver(sink, fault);
  }
  // The step's units, written in place; every one is waited for before the step returns,
  // so nothing writes the picture between steps.
  const int nFirst = m_nCommitted;
  if (!HandOver(sink, fault)) return false;
  const int nLast = m_pJob->UnitsHandedOver();
  for (int u = nFirst; u < nLast; ++u) m_pJob->WaitUnit(u);
  for (int u = nFirst; u < nLast && sink.RenderRunning(); ++u) {
    if (!CommitNext(sink, fault)) return false;
  }
  return true;
}

// Units to the workers: ahead as many as the slots allow, waiting the units this step
// commits, in place where the picture is the render's.
bool CRenderDriver::HandOver(CRenderSink& sink, CRenderFault& fault) {
  const CUnitPlan& plan = m_pJob->Plan();
  const int nNext = m_pJob->UnitsHandedOver();
  if (nNext >= plan.Units()) return true;
  std::shared_ptr<const CPixelRecipe> recipe;
  std::shared_ptr<const CKernelRecipe> kernel;
  if (!sink.Recipes(recipe, kernel)) {
    fault = {ERenderFault::SourceChanged, {}};
    return false;
  }
  if (m_pace == EPace::Waiting) {
    // Another window of the document may have given it another picture: then the units
    // go to slots of their own, and the commit finds they no longer fit.
    CUnitTarget target;
    sink.Target(target);
    m_pJob->Compute(nNext, m_nUnitsPerStep, recipe, kernel, target.pBits ? &target : nullptr);
    return true;
  }
  const int nAhead = nNext - m_nCommitted;
  long long nPixels = m_pJob->PixelsInFlight();
  int nCount = 0;
  while (nNext + nCount < plan.Units() && nAhead + nCount < kMaxUnitsAhead) {
    const long long n = plan.Unit(nNext + nCount).Count();
    if (nAhead + nCount > 0 && nPixels + n > kMaxPixelsAhead) break;
    nPixels += n;
    ++nCount;
  }
  if (nCount > 0) m_pJob->Compute(nNext, nCount, recipe, kernel, nullptr);
  return true;
}

// The next unit, done, goes where the sink says; false when the workers failed.
bool CRenderDriver::CommitNext(CRenderSink& sink, CRenderFault& fault) {
  std::string failure = m_pJob->Failure();
  if (!failure.empty()) {
    fault = {ERenderFault::WorkerFailed, std::move(failure)};
    return false;
  }
  CUnitTarget target;
  const bool bFits = sink.Target(target);
  const CUnitSummary summary =
      m_pJob->Commit(m_nCommitted, target.pBits, target.pPlanes, target.pContinuous);
  ++m_nCommitted;
  sink.Committed(summary, bFits);
  return true;
}
