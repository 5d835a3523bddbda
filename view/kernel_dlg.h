// CKernelDlg: the logic of the modeless kernel dialog (nine weights, a title, the Auto
// flag and the pressed states of its buttons). The Qt dialog displays this object; its
// buttons call the view's operations.
#pragma once

#include <array>
#include <string>

#include "base/platform.h"
#include "image/kernel.h"

// The kernel commands of the menus; a pass repeated by Auto posts kCommandKernelApply.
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

  // "AUTO" and "Stop" pressed: which of the two shows pressed, and the Auto flag.
  void PressAuto();
  void PressStop();

  CKernel m_weights = kInitialKernel;
  std::array<std::string, 9> m_strWeights;  // k0..k8 as typed
  std::string m_strTitle;
  bool m_bAuto = false;
  bool m_bAutoPressed = false;
  bool m_bStopPressed = false;

 private:
  CPlatform& m_platform;
  bool m_bOpen = false;
};
