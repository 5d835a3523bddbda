// The automatic iteration limit as the view applies it: at each move about the plane, from
// the counts of the picture the move leaves.
#include <cstdio>

#include "view/automatic_limit.h"
#include "plane/deep_place.h"
#include "view/plovenar_view.h"

void CPlovenarView::FollowLimit(double dLog2From) {
  if (!m_app.g_bAutomaticLimit) return;
  // Only without a filter is a pixel's colour index its orbit's count; a filter's index
  // says nothing about the limit.
  if (m_params.m_nFilter != 0) return;
  CParameterSet& p = m_params;
  // A limit the rule did not set is the user's (the dialog, a file, the seed): the floor.
  if (!LimitIsAutomatic()) m_nLimitFloor = p.m_nMaxIter;
  CLimitStep step;
  step.last = m_limitCounts;
  step.nLimit = p.m_nMaxIter;
  step.nFloor = m_nLimitFloor;
  step.dLog2From = dLog2From;
  step.dLog2To = Log2Magnification(p);
  p.m_nMaxIter = ::AutomaticLimit(step);
  m_nLimitByRule = p.m_nMaxIter;
}

std::string CPlovenarView::LimitText() const {
  std::string text = "limit " + std::to_string(m_params.m_nMaxIter);
  if (m_app.g_bAutomaticLimit && LimitIsAutomatic()) text += " (auto)";
  const CLimitCounts& c = m_limitCounts;
  if (!c.Empty() && c.nLimit == m_params.m_nMaxIter && m_params.m_nFilter == 0) {
    char share[48];
    std::snprintf(share, sizeof share, " \u00b7 %.1f %% at limit", 100.0 * c.ShareAtLimit());
    text += share;
  }
  return text;
}
