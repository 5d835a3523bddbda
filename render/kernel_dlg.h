// CKernelDlg: the logic of the modeless kernel dialog (nine weights, a title, the Auto
// flag and the buttons that post the kernel commands to the view). The Qt dialog only
// displays this object.
#pragma once

#include <array>
#include <string>

#include "base/platform.h"
#include "image/kernel.h"

// The kernel commands, as the dialog's buttons post them.
constexpr int kCommandKernelApply = 32970;
constexpr int kCommandKernelAuto = 32971;
constexpr int kCommandKernelStop = 32972;
constexpr int kCommandKernelUndo = 32973;
constexpr int kCommandKernelDialog = 32974;

class CKernelDlg {
 public:
  explicit CKernelDlg(CPlatform& platform) : m_platform(platform) { FieldsFromWeights(); }

  bool IsOpen() const { return m_bOpen; }
  // Opening shows the given weights and title with "Stop" released.
  void Open(const CKernel& weights, const std::string& strTitle);
  void Close() { m_bOpen = false; }

  // The fields read as floating-point numbers into the weights; the first field that is
  // not a number shows the platform's message and leaves all weights as they were.
  bool DataExchange();
  void FieldsFromWeights();

  // The buttons.
  void OnApplyButton() { m_platform.PostCommand(kCommandKernelApply); }
  void OnUndoButton() { m_platform.PostCommand(kCommandKernelUndo); }
  void OnAutoButton();
  void OnStopButton();
  void OnCloseBox() { m_platform.PostCommand(kCommandKernelDialog); }

  CKernel m_weights = kInitialKernel;
  std::array<std::string, 9> m_strWeights;  // k0..k8 as typed
  std::string m_strTitle;
  int m_bAuto = 0;
  bool m_bAutoPressed = false;
  bool m_bStopPressed = false;

 private:
  CPlatform& m_platform;
  bool m_bOpen = false;
};
