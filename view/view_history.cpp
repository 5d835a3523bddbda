/*
 * Walks a list of steps by index, dropping or handing on each step's ticket before its slot is
 * overwritten or erased, so no kept picture loses its last reference.
 */
#include "view/view_history.h"

CViewHistory::CViewHistory(std::shared_ptr<CKeptPictures> kept) : m_pKept(std::move(kept)) {}

CViewHistory::~CViewHistory() {
  for (CHistoryStep& step : m_steps) Forget(step);
}

void CViewHistory::Forget(CHistoryStep& step) {
  if (step.nKept != 0) m_pKept->Drop(step.nKept);
  step.nKept = 0;
}

void CViewHistory::Push(CHistoryStep leaving) {
  // With three steps and index 1, steps 1 and 2 are forgotten, slot 1 takes `leaving`, and a new
  // slot 2 is live.
  for (std::size_t i = m_nCurrent; i < m_steps.size(); ++i) Forget(m_steps[i]);
  m_steps.resize(m_nCurrent + 1);
  m_steps[m_nCurrent] = std::move(leaving);
  m_steps.emplace_back();
  ++m_nCurrent;
  if (m_steps.size() > kMaxSteps) {
    Forget(m_steps.front());
    m_steps.erase(m_steps.begin());
    // Erasing the front shifts every step down one, so the index follows the live step.
    --m_nCurrent;
  }
}

CHistoryStep CViewHistory::Move(CHistoryStep leaving, std::size_t nTo) {
  Forget(m_steps[m_nCurrent]);
  m_steps[m_nCurrent] = std::move(leaving);
  m_nCurrent = nTo;
  CHistoryStep step = m_steps[m_nCurrent];
  m_steps[m_nCurrent].nKept = 0;  // the picture goes back to the view
  return step;
}

CHistoryStep CViewHistory::Back(CHistoryStep leaving) {
  // With nothing behind, the caller gets `leaving` back, ticket included.
  return CanGoBack() ? Move(std::move(leaving), m_nCurrent - 1) : leaving;
}

CHistoryStep CViewHistory::Forward(CHistoryStep leaving) {
  return CanGoForward() ? Move(std::move(leaving), m_nCurrent + 1) : leaving;
}

std::unique_ptr<CKeptPicture> CViewHistory::TakeNeighbourPicture(bool bBehind) {
  if (bBehind ? !CanGoBack() : !CanGoForward()) return nullptr;
  CHistoryStep& step = m_steps[bBehind ? m_nCurrent - 1 : m_nCurrent + 1];
  const std::uint64_t nTicket = step.nKept;
  // Cleared so that the Back or Forward that follows returns no spent ticket.
  step.nKept = 0;
  return nTicket != 0 ? m_pKept->Take(nTicket) : nullptr;
}
