#include "persist/parameter_file.h"

#include <algorithm>
#include <iterator>

#include "base/platform.h"
#include "base/truncate.h"
#include "persist/plovenar_doc.h"
#include "persist/text_fields.h"
#include "render/app_globals.h"
#include "render/plovenar_view.h"

std::string WriteParameterFile(CPlovenarView& v) {
  g_nDefaultWidth = v.m_nWidth;
  g_nDefaultHeight = v.m_nHeight;
  const std::string lines[kParameterLines] = {
      v.m_strFormulaTag,
      FormatInt(v.m_nFormula),
      FormatInt(v.m_bJulia),
      FormatInt(v.m_bJuliaFixed),
      FormatInt(v.m_nMaxIter),
      FormatInt(v.m_nStartRed),
      FormatInt(v.m_nStartGreen),
      FormatInt(v.m_nStartBlue),
      FormatInt(v.m_nStepRed),
      FormatInt(v.m_nStepGreen),
      FormatInt(v.m_nStepBlue),
      FormatFixed(v.m_nBailout),
      FormatReal(v.m_dLeft),
      FormatReal(v.m_dBottom),
      FormatReal(v.m_dRight),
      FormatReal(v.m_dTop),
      FormatReal(v.m_dJuliaLeft),
      FormatReal(v.m_dJuliaBottom),
      FormatReal(v.m_dJuliaRight),
      FormatReal(v.m_dJuliaTop),
      FormatReal(v.m_dCenterX),
      FormatReal(v.m_dCenterY),
      FormatReal(v.m_dJuliaX),  // 0 before the view's first pixel
      FormatReal(v.m_dJuliaY),
      FormatFixed(v.m_dBayFactor1),
      FormatFixed(v.m_dBayFactor2),
      FormatFixed(v.m_nThirdComponent),
      FormatFixed(v.m_dStrands),
      FormatInt(v.m_bInsideOut),
      FormatInt(v.m_bZeroInit),
      FormatReal(v.m_dReservedReal),
      FormatInt(v.m_nFilter),
      FormatInt(v.m_nSeparationOrder),
      FormatReal(v.m_dLowerWatermark),
      FormatReal(v.m_dUpperWatermark),
      FormatReal(v.m_dOrientRe),
      FormatReal(v.m_dOrientIm),
      FormatInt(g_bNewViewOnZoom),
      FormatInt(v.m_bColorSeparation),
      FormatInt(v.m_nFdVariant),
      FormatInt(v.m_nColorMethod),
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

namespace {

// Where each line goes, in file order after line 1 (the tag).
enum class EForm { Int, Real, Truncated };

struct CLineRule {
  EForm form;
  int CPlovenarView::*pInt;
  double CPlovenarView::*pReal;
};

constexpr CLineRule Int(int CPlovenarView::*p) { return {EForm::Int, p, nullptr}; }
constexpr CLineRule Real(double CPlovenarView::*p) { return {EForm::Real, nullptr, p}; }
constexpr CLineRule Truncated(int CPlovenarView::*p) { return {EForm::Truncated, p, nullptr}; }

// Lines 2..41; line 38 (g_bNewViewOnZoom) is not a view field and has no entry here.
const CLineRule kLines[] = {
    Int(&CPlovenarView::m_nFormula),           Int(&CPlovenarView::m_bJulia),
    Int(&CPlovenarView::m_bJuliaFixed),        Int(&CPlovenarView::m_nMaxIter),
    Int(&CPlovenarView::m_nStartRed),          Int(&CPlovenarView::m_nStartGreen),
    Int(&CPlovenarView::m_nStartBlue),         Int(&CPlovenarView::m_nStepRed),
    Int(&CPlovenarView::m_nStepGreen),         Int(&CPlovenarView::m_nStepBlue),
    Truncated(&CPlovenarView::m_nBailout),     Real(&CPlovenarView::m_dLeft),
    Real(&CPlovenarView::m_dBottom),           Real(&CPlovenarView::m_dRight),
    Real(&CPlovenarView::m_dTop),              Real(&CPlovenarView::m_dJuliaLeft),
    Real(&CPlovenarView::m_dJuliaBottom),      Real(&CPlovenarView::m_dJuliaRight),
    Real(&CPlovenarView::m_dJuliaTop),         Real(&CPlovenarView::m_dCenterX),
    Real(&CPlovenarView::m_dCenterY),          Real(&CPlovenarView::m_dJuliaX),
    Real(&CPlovenarView::m_dJuliaY),           Real(&CPlovenarView::m_dBayFactor1),
    Real(&CPlovenarView::m_dBayFactor2),       Truncated(&CPlovenarView::m_nThirdComponent),
    Real(&CPlovenarView::m_dStrands),          Int(&CPlovenarView::m_bInsideOut),
    Int(&CPlovenarView::m_bZeroInit),          Real(&CPlovenarView::m_dReservedReal),
    Int(&CPlovenarView::m_nFilter),            Int(&CPlovenarView::m_nSeparationOrder),
    Real(&CPlovenarView::m_dLowerWatermark),   Real(&CPlovenarView::m_dUpperWatermark),
    Real(&CPlovenarView::m_dOrientRe),         Real(&CPlovenarView::m_dOrientIm),
};

static_assert(std::size(kLines) == 36, "one rule for each of the lines 2..37");

void ApplyLine(CPlovenarView& v, const CLineRule& rule, const std::string& line) {
  switch (rule.form) {
    case EForm::Int: {
      int value;
      if (ScanInt(line, value)) v.*rule.pInt = value;  // no integer: unchanged
      break;
    }
    case EForm::Real: v.*rule.pReal = ScanReal(line); break;
    case EForm::Truncated: v.*rule.pInt = frm::T(ScanReal(line)); break;
  }
}

// The steps that follow particular lines.
void AfterLine(CPlovenarView& v, int nLine) {
  switch (nLine) {
    case 24:
      if (v.m_bJulia == 1) {
        v.m_dJuliaCenterX = v.m_dJuliaLeft + (v.m_dJuliaRight - v.m_dJuliaLeft) * 0.5;
        v.m_dJuliaCenterY = v.m_dJuliaBottom + (v.m_dJuliaTop - v.m_dJuliaBottom) * 0.5;
        if (g_bSpawnJulia) {
          v.m_dJuliaLeft = v.m_dJuliaBottom = -2;
          v.m_dJuliaRight = v.m_dJuliaTop = 2;
          g_bSpawnJulia = 0;
        }
      }
      break;
    case 31:
      if (v.m_dReservedReal == 0) v.m_dReservedReal = 1e-11;
      break;
    case 33:
      v.GetDocument().m_nImageWidth = v.m_nWidth;
      v.GetDocument().m_nImageHeight = v.m_nHeight;
      break;
    case 37:
      if (v.m_bJulia == 0 || v.m_bJuliaFixed == 1) {
        v.MagnificationFromWindow();
      } else {
        v.m_dCenterX = v.m_dCenterY = 0;  // a fresh Julia set is drawn around the origin
      }
      break;
    default:
      break;
  }
}

}  // namespace

void ReadParameterFile(CPlovenarView& v, const std::vector<std::string>& lines,
                       const std::string& strFileName, CPlatform& platform) {
  if (lines.empty()) {
    platform.MessageBox("Error Reading from Parameter File:" + strFileName);
    return;
  }
  v.m_strFormulaTag = lines[0];
  const int available = static_cast<int>(std::min<std::size_t>(lines.size(), kParameterLines));
  for (int nLine = 2; nLine <= available; ++nLine) {
    const std::string& line = lines[nLine - 1];
    if (nLine < 38) {
      ApplyLine(v, kLines[nLine - 2], line);
    } else if (nLine == 38) {
      int value;
      if (ScanInt(line, value)) g_bNewViewOnZoom = value;
    } else {
      int value;
      if (!ScanInt(line, value)) continue;
      if (nLine == 39) v.m_bColorSeparation = value;
      if (nLine == 40) v.m_nFdVariant = value;
      if (nLine == 41) v.m_nColorMethod = value;
    }
    AfterLine(v, nLine);
  }
}
