// CColorControlsDlg: the logic of the modeless colour-controls dialog (six fields, three
// scroll bars, a status text and the pressed state of "Cycle"). The Qt dialog displays
// this object; its buttons call the view's operations, which read and set it.
#pragma once

#include <array>
#include <string>

#include "base/platform.h"

constexpr int kCommandCycle = 32781;

enum class EScrollRequest { LineLeft, LineRight, ThumbPosition, PageLeft, PageRight, ThumbTrack, EndScroll };

class CColorControlsDlg {
 public:
  explicit CColorControlsDlg(CPlatform& platform) : m_platform(platform) {}

  bool IsOpen() const { return m_bOpen; }

  // Opening fills the fields from the view's values; closing destroys the window.
  void Open(const std::array<int, 3>& steps, const std::array<int, 3>& starts, bool bForward);
  void Close() { m_bOpen = false; }

  // The platform's data exchange: every field must be an integer from 0 to 255; the first
  // that is not shows the range message. The view reads the fields whatever the outcome.
  bool DataExchange();

  int ReadStep(int channel) const;   // channel 0 red, 1 green, 2 blue
  int ReadStart(int channel) const;
  void SetStarts(const std::array<int, 3>& starts);
  void SetSteps(const std::array<int, 3>& steps);
  void ScrollBarsFromStarts();
  void SetMode(bool bForward) { m_strStatus = bForward ? "Forward" : "Reverse"; }
  // "Invert": every start value becomes 255 minus itself.
  void InvertStarts();
  // A scroll bar's request: its position moves and the start fields follow. False for the
  // requests that change nothing (page moves, tracking, the end of a scroll).
  bool Scroll(int channel, EScrollRequest request, int position);

  std::array<std::string, 3> m_strStep;   // red, green, blue, as typed
  std::array<std::string, 3> m_strStart;
  std::array<int, 3> m_nScroll{};          // scroll positions 0..255
  std::string m_strStatus;
  bool m_bCyclePressed = false;

 private:
  CPlatform& m_platform;
  bool m_bOpen = false;
};
