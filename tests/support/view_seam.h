// CViewSeam: what the tests reach of a view that none of its callers do: state to look at,
// the parameter set to write field by field, and steps to take one at a time. The view's
// one friend; nothing outside the tests includes it.
#pragma once

#include <string>
#include <vector>

#include "view/plovenar_view.h"

struct CViewSeam {
  using V = CPlovenarView;
  // The set as it stands, window lines and all: no window is computed for the test.
  static CParameterSet& Params(V& v) { return v.m_params; }
  static const CParameterSet& Params(const V& v) { return v.m_params; }

  static void TakeParameterSet(V& v, const CParameterSet& set, bool bJuliaSpawn = false) {
    v.TakeParameterSet(set, bJuliaSpawn);
  }
  static bool ReadParameterLines(V& v, const std::vector<std::string>& lines,
                                 const std::string& strFileName) {
    return v.ReadParameterLines(lines, strFileName);
  }
  static void MagnificationFromWindow(V& v) { v.MagnificationFromWindow(); }
  static void MapPixel(V& v, int x, int y) { v.MapPixel(x, y); }
  static CPixelRecipe PixelRecipe(const V& v) { return v.PixelRecipe(); }
  static const CPixelState& LastPixel(const V& v) { return v.LastPixel(); }
  static CComplex JuliaSeed(const V& v) { return v.JuliaSeed(); }
  static const CPlaneRect& PlaneSelection(const V& v) { return v.PlaneSelection(); }
  static const CSelection& Selection(const V& v) { return v.Selection(); }
  static const CPlaneRect& SavedWindow(const V& v) { return v.SavedWindow(); }
  static CComplex SavedCenter(const V& v) { return v.SavedCenter(); }
  static const CRenderProgress& Progress(const V& v) { return v.Progress(); }
  static int MaxIterReached(const V& v) { return v.MaxIterReached(); }
  static int OrbitArraySize(const V& v) { return v.OrbitArraySize(); }
  static CShownPlace ShownPlace(const V& v) { return v.ShownPlace(); }
  static CShownPlace PlaceOfParameters(const V& v) { return v.PlaceOfParameters(); }
  static bool LimitIsAutomatic(const V& v) { return v.LimitIsAutomatic(); }
  static const CLimitCounts& LimitCounts(const V& v) { return v.LimitCounts(); }
  static const CViewHistory& History(const V& v) { return v.History(); }
  static bool PlanesFitPicture(const V& v) { return v.PlanesFitPicture(); }
  static void RemapColors(V& v) { v.RemapColors(); }
  static void CycleStep(V& v) { v.CycleStep(); }
  static const CColorCycling& Cycling(const V& v) { return v.Cycling(); }
  static void HalfSizeReduce(V& v) { v.HalfSizeReduce(); }
  static const CKernel& Kernel(const V& v) { return v.Kernel(); }
  static const std::string& WorkName(const V& v) { return v.WorkName(); }
  static CSize FittedSize(CSize client) { return V::FittedSize(client); }
  static void SetBand(V& v, const CPictureBand& band) { v.SetBand(band); }
};
