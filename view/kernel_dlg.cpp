/*
 * Moves the nine weights between numbers and editable text: Open and FieldsFromWeights write the
 * fields, DataExchange reads them back, and the two button methods keep the Auto flag and pressed
 * states opposite to "Stop".
 */
#include "view/kernel_dlg.h"

#include <charconv>

#include "base/field_text.h"

void CKernelDlg::Open(const CKernel& weights, const std::string& strTitle) {
  m_bOpen = true;
  m_weights = weights;
  m_strTitle = strTitle;
  m_bStopPressed = false;
  FieldsFromWeights();
}

void CKernelDlg::FieldsFromWeights() {
  // The shortest text that reads back as the same weight.
  for (int i = 0; i < 9; ++i) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, m_weights[i]);
    // to_chars writes no terminating null, so result.ptr marks where the text ends.
    m_strWeights[i].assign(text, result.ptr);
  }
}

bool CKernelDlg::DataExchange() {
  // Reading into a copy means a bad ninth field cannot leave the first eight weights changed.
  CKernel read = m_weights;
  for (int i = 0; i < 9; ++i) {
    if (!ReadDoubleField(m_strWeights[i], read[i])) {
      m_platform.MessageBox("Please enter a number.");
      return false;
    }
  }
  m_weights = read;
  return true;
}

void CKernelDlg::PressAuto() {
  m_bAutoPressed = true;
  m_bStopPressed = false;
  m_bAuto = true;
}

void CKernelDlg::PressStop() {
  m_bAutoPressed = false;
  m_bStopPressed = true;
  m_bAuto = false;
}
