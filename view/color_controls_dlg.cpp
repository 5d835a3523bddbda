/*
 * Holds the steps and starts of three colour channels as editable text, with a scroll position
 * beside each start. Setters and scrolling write the text, the Read methods parse it back, and
 * DataExchange checks its range.
 */
#include "view/color_controls_dlg.h"

#include <algorithm>

#include "base/field_text.h"

void CColorControlsDlg::Open(const std::array<int, 3>& steps, const std::array<int, 3>& starts,
                             bool bForward) {
  m_bOpen = true;
  SetSteps(steps);
  SetStarts(starts);
  // Must follow SetStarts, since the positions are parsed from the start text.
  ScrollBarsFromStarts();
  SetMode(bForward);
}

bool CColorControlsDlg::DataExchange() {
  // The first bad field ends the check, so at most one message appears.
  for (const auto* fields : {&m_strStep, &m_strStart}) {
    for (const std::string& text : *fields) {
      if (!IsIntFieldInRange(text, 0, 255)) {
        m_platform.MessageBox("Please enter an integer between 0 and 255.");
        return false;
      }
    }
  }
  return true;
}

int CColorControlsDlg::ReadStep(int channel) const { return ReadIntField(m_strStep[channel]); }
int CColorControlsDlg::ReadStart(int channel) const { return ReadIntField(m_strStart[channel]); }

void CColorControlsDlg::SetStarts(const std::array<int, 3>& starts) {
  for (int c = 0; c < 3; ++c) m_strStart[c] = std::to_string(starts[c]);
}

void CColorControlsDlg::SetSteps(const std::array<int, 3>& steps) {
  for (int c = 0; c < 3; ++c) m_strStep[c] = std::to_string(steps[c]);
}

void CColorControlsDlg::ScrollBarsFromStarts() {
  for (int c = 0; c < 3; ++c) m_nScroll[c] = std::clamp(ReadStart(c), 0, 255);
}

void CColorControlsDlg::InvertStarts() {
  // For 0 to 255 this is 255 minus the start: 143 becomes 112, and a second call restores it. The
  // scroll positions stay as they were.
  for (int c = 0; c < 3; ++c) m_strStart[c] = std::to_string(ReadStart(c) ^ 255);
}

bool CColorControlsDlg::Scroll(int channel, EScrollRequest request, int position) {
  int& pos = m_nScroll[channel];
  switch (request) {
    case EScrollRequest::LineLeft: pos = std::max(pos - 1, 0); break;
    case EScrollRequest::LineRight: pos = std::min(pos + 1, 255); break;
    case EScrollRequest::ThumbPosition: pos = std::clamp(position, 0, 255); break;
    default: return false;
  }
  // All three starts are rewritten from the positions, so start text not yet taken over by
  // ScrollBarsFromStarts is replaced.
  for (int c = 0; c < 3; ++c) m_strStart[c] = std::to_string(m_nScroll[c]);
  return true;
}
