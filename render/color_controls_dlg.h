// CColorControlsDlg: the logic of the modeless colour-controls dialog (six fields, three
// scroll bars, a status text and its buttons). The Qt dialog only displays this object
// and forwards the user's actions to it; the view reacts to the dialog's notifications.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "base/platform.h"

// The dialog's two private notifications to its view, with their codes.
constexpr int kColorApplyMessage = 0x0400 + 3;   // WM_COLOR_APPLY
constexpr int kColorNotifyMessage = 0x0400 + 7;  // WM_COLOR_NOTIFY
constexpr int kCodeApply = 1030;    // with kColorApplyMessage: apply; with notify: remap
constexpr int kCodeClose = 1029;    // with kColorApplyMessage: close the dialog
constexpr int kCodeReverse = 1034;  // with kColorNotifyMessage
constexpr int kCodeForward = 1035;  // with kColorNotifyMessage
constexpr int kCommandCycle = 32781;

enum class EScrollRequest { LineLeft, LineRight, ThumbPosition, PageLeft, PageRight, ThumbTrack, EndScroll };

class CColorControlsDlg {
 public:
  // send delivers a notification to the view at once (a sent message); posted ones go
  // through the platform's queue.
  CColorControlsDlg(CPlatform& platform, std::function<void(int, int)> send)
      : m_platform(platform), m_send(std::move(send)) {}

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

  // The buttons and controls.
  void OnApply();
  void OnInvert();
  void OnScroll(int channel, EScrollRequest request, int position);
  void OnForward();
  void OnReverse();
  void OnCycle();
  void OnCloseBox() { m_platform.PostMessage(kColorApplyMessage, kCodeClose); }

  std::array<std::string, 3> m_strStep;   // red, green, blue, as typed
  std::array<std::string, 3> m_strStart;
  std::array<int, 3> m_nScroll{};          // scroll positions 0..255
  std::string m_strStatus;
  bool m_bCyclePressed = false;

 private:
  CPlatform& m_platform;
  std::function<void(int, int)> m_send;
  bool m_bOpen = false;
};
