/*
 * Turns a parameter set into what a render needs: its window in the plane, the rules for mapping
 * and colouring, the pixel recipe, coordinate tables, the iteration limit and, if needed, a deep
 * render. Nothing is kept here between calls; state lives in the caller's set, Julia seed and
 * gradient table. Centre with magnification and the window's four edges are two forms of one
 * place, and the functions convert either way. A newly taken set goes through TakeParameterSetAs
 * first, since the seed it yields goes into the recipe.
 */
#include "compute/render_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "image/separation.h"
#include "plane/deep_place.h"
#include "plane/navigation.h"
#include "compute/orbit_statistics.h"

// Magnification 1 gives r = 2, a square of side 4 around the centre, before it is stretched to the
// picture's aspect.
void ComputeWindowOf(CParameterSet& p, CSize whole) {
  const double r = 2.0 / p.m_dMagnification;
  // The first render after Draw Julia shows the whole set.
  const bool bWholeJulia = p.m_bJulia && !p.m_bJuliaFixed;
  const double cx = p.m_dCenterX, cy = p.m_dCenterY;
  const CPlaneRect square = bWholeJulia ? CPlaneRect{-2.0, 2.0, -2.0, 2.0}
                                        : CPlaneRect{cx - r, cx + r, cy - r, cy + r};
  SetWindowOf(p, StretchedToAspect(square, r, whole));
}

void SetWindowOf(CParameterSet& p, const CPlaneRect& window) {
  p.m_dLeft = window.dLeft;
  p.m_dRight = window.dRight;
  p.m_dBottom = window.dBottom;
  p.m_dTop = window.dTop;
}

// Averages the half-sides found from width and height, each with its aspect stretch divided out.
// For 200 x 100 pixels ax = 1.5 and ay = 0.75, so a 6 x 3 window gives r = 2 from both and
// magnification 1. A window without extent gives 0 instead of a division by zero.
void MagnificationFromWindowOf(CParameterSet& p, CSize whole) {
  const double w = whole.cx;
  const double h = whole.cy;
  const double ax = (1.0 + w / h) / 2.0;
  const double ay = (1.0 + h / w) / 2.0;
  const double r = (std::fabs(p.m_dRight - p.m_dLeft) / (2.0 * ax) +
                    std::fabs(p.m_dTop - p.m_dBottom) / (2.0 * ay)) /
                   2.0;
  p.m_dMagnification = r == 0.0 ? 0.0 : 2.0 / r;
}

// The seed is written only for a Julia set; otherwise the caller's stays as it was.
void TakeParameterSetAs(CParameterSet& p, const CParameterSet& set, CComplex& juliaSeed,
                        CSize whole, bool bJuliaSpawn) {
  p = set;
  if (p.m_bJulia) {
    // The Julia rectangle's middle is the seed of a fresh Julia render.
    juliaSeed = {p.m_dJuliaLeft + (p.m_dJuliaRight - p.m_dJuliaLeft) * 0.5,
                 p.m_dJuliaBottom + (p.m_dJuliaTop - p.m_dJuliaBottom) * 0.5};
    // Must follow the seed's computation: the middle of the reset rectangle is always 0.
    if (bJuliaSpawn) {
      p.m_dJuliaLeft = p.m_dJuliaBottom = -2;
      p.m_dJuliaRight = p.m_dJuliaTop = 2;
    }
  }
  // At deep magnifications the window's edges can round to the same double, and the magnification
  // derived from them would be 0.
  if (!p.m_deep.strMagnification.empty() && (!p.m_bJulia || p.m_bJuliaFixed)) {
    p.m_dMagnification = p.m_deep.dMagnification;  // the deep lines hold the place
  } else if (!p.m_bJulia || p.m_bJuliaFixed) {
    MagnificationFromWindowOf(p, whole);
  } else {
    p.m_dCenterX = p.m_dCenterY = 0;  // a fresh Julia set is drawn around the origin
  }
}

CMapRule MapRuleOf(const CParameterSet& p, CComplex juliaSeed) {
  CMapRule rule;
  rule.bJulia = p.m_bJulia;
  rule.bJuliaFixed = p.m_bJuliaFixed;
  rule.bInsideOut = p.m_bInsideOut;
  rule.bZeroInit = p.m_bZeroInit;
  rule.orient = {p.m_dOrientRe, p.m_dOrientIm};
  rule.seed = juliaSeed;
  return rule;
}

CColorRule ColorRuleOf(const CParameterSet& p) {
  CColorRule rule;
  rule.step[0] = p.m_nStepRed;
  rule.step[1] = p.m_nStepGreen;
  rule.step[2] = p.m_nStepBlue;
  rule.start[0] = p.m_nStartRed;
  rule.start[1] = p.m_nStartGreen;
  rule.start[2] = p.m_nStartBlue;
  const int* sources = SeparationSources(p.m_nSeparationOrder);
  for (int i = 0; i < 3; ++i) rule.source[i] = sources[i];
  return rule;
}

// The caller's gradient table serves as a cache: it is replaced only when missing or made for
// another gradient. A replaced table is never altered, so recipes that share it stay valid.
CPixelRecipe RecipeOfSet(const CParameterSet& p, const CFormulaLibrary& library,
                         CComplex juliaSeed, CSize image,
                         std::shared_ptr<const CGradientTable>& gradient) {
  CPixelRecipe r;
  r.initialize = library.Initialize();
  r.formulae = library.Formulae();
  r.batch = library.FormulaeBatch();
  r.map = MapRuleOf(p, juliaSeed);
  r.color = ColorRuleOf(p);
  r.settings = EngineSettingsOf(p);
  r.bSeparation = p.m_bColorSeparation;
  r.nFormula = p.m_nFormula;
  r.nFilter = p.m_nFilter;
  r.nColorMethod = p.m_nColorMethod;
  r.nBailout = p.m_nBailout;
  r.nFdVariant = p.m_nFdVariant;
  r.dBayFactor1 = p.m_dBayFactor1;
  r.julia0 = {p.m_dJuliaX, p.m_dJuliaY};
  if (p.m_gradient.bOn && library.Continuous()) {
    if (!gradient || !(gradient->Gradient() == p.m_gradient)) {
      gradient = std::make_shared<const CGradientTable>(p.m_gradient);
    }
    r.gradient = gradient;
    r.continuous = library.Continuous();
    r.continuousBatch = library.FormulaeBatchContinuous();
    r.perturbedContinuousBatch = library.FormulaePerturbedBatchContinuous();
    // Based on the shorter side: magnification 1 at 800 x 600 gives 4 / 600. The max keeps an
    // empty image from dividing by zero.
    r.dPixelSize = 4.0 / (p.m_dMagnification * std::max(1, std::min(image.cx, image.cy)));
  }
  return r;
}

// Negative nRows means all rows. A band still divides by the whole height in size.cy, so its rows
// get the same coordinates as in a full render. A window from -2 to 2 over 4 pixels gives -2, -1,
// 0, 1; the far edge is not included.
std::shared_ptr<const CPlaneTables> PlaneTablesFor(const CPlaneRect& window, CSize size,
                                                   int nFirstRow, int nRows) {
  if (nRows < 0) nRows = size.cy;
  auto tables = std::make_shared<CPlaneTables>();
  tables->x.resize(static_cast<std::size_t>(std::max(size.cx, 0)));
  tables->y.resize(static_cast<std::size_t>(std::max(nRows, 0)));
  for (int x = 0; x < size.cx; ++x) {
    tables->x[static_cast<std::size_t>(x)] =
        window.dLeft + x * (window.dRight - window.dLeft) / size.cx;
  }
  for (int y = 0; y < nRows; ++y) {
    tables->y[static_cast<std::size_t>(y)] =
        window.dBottom + (nFirstRow + y) * (window.dTop - window.dBottom) / size.cy;
  }
  return tables;
}

// With an array of 1000, a limit of 1000 becomes 999 for orbit statistics filters, while 999
// stays.
int EngineLimitOf(const CParameterSet& p, int nOrbitArraySize) {
  if (IsOrbitStatsFilter(p.m_nFilter) && p.m_nMaxIter >= nOrbitArraySize) {
    return nOrbitArraySize - 1;
  }
  return p.m_nMaxIter;
}

// Null means computing in doubles; strStatus is set only when depth was needed but can't be had.
// The need is judged on the whole picture, so a band decides as its whole would.
std::shared_ptr<CDeepRender> DeepRenderOf(const CParameterSet& p, const CFormulaLibrary& library,
                                          CSize size, const CPictureBand& band, int nLimit,
                                          std::string& strStatus) {
  const CSize whole = band.Whole(size);
  if (!NeedsDeep(p, whole)) return nullptr;
  if (!DeepCovers(p) || !library.FormulaePerturbed()) {
    char text[96];
    std::snprintf(text, sizeof text, "deep zoom: formula %d computes in double precision",
                  p.m_nFormula);
    strStatus = text;
    return nullptr;
  }
  CDeepSettings settings = DeepSettingsOf(p, whole, nLimit);
  if (band.IsBand()) {
    settings.nFirstRow = band.nFirstRow;
    settings.nRows = size.cy;
  }
  return std::make_shared<CDeepRender>(std::move(settings));
}
