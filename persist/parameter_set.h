// CParameterSet: everything that describes one fractal, the values the parameter file
// stores plus the magnification. A view owns one; the files read and write it whole, and
// turn its flags into the file's 0 and 1 and back (any other number read is on).
#pragma once

#include <string>

#include "image/gradient.h"

// Where a deep picture is, beyond what doubles hold: its centre as decimal strings of any
// length and its magnification with an exponent of any size ("2.5e1000"); all empty when
// the doubles say it all. They hold only while the set's centre and magnification are the
// doubles they were set with: whatever moves the place in doubles alone leaves them behind.
struct CDeepPlace {
  std::string strCenterRe, strCenterIm, strMagnification;
  double dCenterX = 0, dCenterY = 0, dMagnification = 0;  // the doubles they were set with

  bool operator==(const CDeepPlace&) const = default;
};

struct CParameterSet {
  std::string m_strFormulaTag;  // "1.) ".."60.) ", shown in the caption; empty until chosen
  int m_nFormula = 1;           // 1..60
  bool m_bJulia = false;        // Julia mode, or Mandelbrot mode
  bool m_bJuliaFixed = true;    // off from "Draw Julia" until its first render ends
  int m_nMaxIter = 128;         // iteration limit
  int m_nStartRed = 143, m_nStartGreen = 58, m_nStartBlue = 27;  // colour start values
  int m_nStepRed = 2, m_nStepGreen = 2, m_nStepBlue = 2;         // colour steps
  int m_nBailout = 4;
  // The plane window; a render rebuilds it from centre and magnification.
  double m_dLeft = -2.0, m_dBottom = -2.0, m_dRight = 2.0, m_dTop = 2.0;
  // The Julia rectangle, whose centre carries the Julia constant to another window.
  double m_dJuliaLeft = -1.5, m_dJuliaBottom = -1.5, m_dJuliaRight = 1.5, m_dJuliaTop = 1.5;
  double m_dCenterX = 0, m_dCenterY = 0;
  double m_dJuliaX = 0, m_dJuliaY = 0;  // the Julia constant as last used; 0 before a render
  double m_dBayFactor1 = 1.0, m_dBayFactor2 = 1.0;
  int m_nThirdComponent = 0;  // stored with the set, read by nothing
  double m_dStrands = 0.02;   // trap width of the filters
  bool m_bInsideOut = false;  // c and z0 replaced by their reciprocals
  bool m_bZeroInit = false;   // z0 = 0 in Mandelbrot mode
  double m_dReservedReal = 1e-11;  // stored with the set, read by nothing
  int m_nFilter = 0;               // 0..38
  int m_nSeparationOrder = 4;      // "RGB", "RBG", "GRB", "GBR", "BRG", "BGR"
  double m_dLowerWatermark = 20.0, m_dUpperWatermark = 150.0;
  double m_dOrientRe = 1.0, m_dOrientIm = 0.0;  // the orientation factor T
  bool m_bColorSeparation = true;  // channels from the engine's three values, or all from the index
  int m_nFdVariant = 0;        // 1..10 for the fractal-dimension filters
  int m_nColorMethod = 0;      // 0..39
  // Not in the file: derived from the window whenever a file is read. The window's
  // half-extent before aspect correction is 2 / m_dMagnification.
  double m_dMagnification = 1.0;
  // The place to more digits than doubles hold: written after line 41.
  CDeepPlace m_deep;
  // The gradient colour rule and its mapping: written after line 41 while it is on.
  CGradient m_gradient;

  bool operator==(const CParameterSet&) const = default;
};

// Whether the set's deep place holds (see CDeepPlace).
inline bool DeepPlaceHolds(const CParameterSet& p) {
  const CDeepPlace& d = p.m_deep;
  return !d.strCenterRe.empty() && !d.strCenterIm.empty() && !d.strMagnification.empty() &&
         p.m_dCenterX == d.dCenterX && p.m_dCenterY == d.dCenterY &&
         p.m_dMagnification == d.dMagnification;
}
