// CViewHistory: a view's Back and Forward. Each step is the state the view was in: its
// parameter set, where its picture lay, and the ticket of that picture when it is kept.
// The current step is the view's live state; it is written when the view leaves it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "persist/parameter_set.h"
#include "view/kept_pictures.h"
#include "plane/navigation.h"

struct CHistoryStep {
  CParameterSet params;
  CComplex juliaSeed;
  CShownPlace shown;
  std::uint64_t nKept = 0;  // its picture in the kept pictures; 0 when it has none
};

class CViewHistory {
 public:
  // Steps beyond this many are forgotten from the oldest.
  static constexpr std::size_t kMaxSteps = 1000;

  explicit CViewHistory(std::shared_ptr<CKeptPictures> kept);
  ~CViewHistory();
  CViewHistory(const CViewHistory&) = delete;
  CViewHistory& operator=(const CViewHistory&) = delete;

  bool CanGoBack() const { return m_nCurrent > 0; }
  bool CanGoForward() const { return m_nCurrent + 1 < m_steps.size(); }

  // The view leaves the state `leaving` for a new one: what lay ahead is forgotten.
  void Push(CHistoryStep leaving);
  // The view leaves `leaving` for the step behind (or ahead of) it, which is returned;
  // its picture's ticket goes with it.
  CHistoryStep Back(CHistoryStep leaving);
  CHistoryStep Forward(CHistoryStep leaving);
  // The kept picture of the step Back (bBehind) or Forward goes to, taken out first, so
  // that keeping the picture the view leaves cannot push it out of the budget.
  std::unique_ptr<CKeptPicture> TakeNeighbourPicture(bool bBehind);

  std::size_t Size() const { return m_steps.size(); }
  std::size_t Position() const { return m_nCurrent; }
  CKeptPictures& Kept() { return *m_pKept; }

 private:
  CHistoryStep Move(CHistoryStep leaving, std::size_t nTo);
  void Forget(CHistoryStep& step);

  std::shared_ptr<CKeptPictures> m_pKept;
  std::vector<CHistoryStep> m_steps{1};  // the live state is m_steps[m_nCurrent]
  std::size_t m_nCurrent = 0;
};
