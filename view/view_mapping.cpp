// Where the picture lies in the complex plane: the window from centre and magnification,
// the c and z0 of every pixel, and the rules a pixel of a render follows.
#include <algorithm>
#include <cmath>

#include "compute/iteration_limit.h"
#include "plane/navigation.h"
#include "compute/orbit_statistics.h"
#include "view/plovenar_view.h"
#include "image/separation.h"

void CPlovenarView::ComputeWindow() {
  const double r = 2.0 / m_params.m_dMagnification;
  // The first render after Draw Julia shows the whole set.
  const bool bWholeJulia = m_params.m_bJulia && !m_params.m_bJuliaFixed;
  const double cx = m_params.m_dCenterX, cy = m_params.m_dCenterY;
  const CPlaneRect square = bWholeJulia ? CPlaneRect{-2.0, 2.0, -2.0, 2.0}
                                        : CPlaneRect{cx - r, cx + r, cy - r, cy + r};
  SetWindow(StretchedToAspect(square, r, m_band.Whole(ImageSize())));
}

void CPlovenarView::SetWindow(const CPlaneRect& window) {
  m_params.m_dLeft = window.dLeft;
  m_params.m_dRight = window.dRight;
  m_params.m_dBottom = window.dBottom;
  m_params.m_dTop = window.dTop;
}

void CPlovenarView::MagnificationFromWindow() {
  const CSize size = m_band.Whole(ImageSize());
  const double w = size.cx;
  const double h = size.cy;
  const double ax = (1.0 + w / h) / 2.0;
  const double ay = (1.0 + h / w) / 2.0;
  const double r = (std::fabs(m_params.m_dRight - m_params.m_dLeft) / (2.0 * ax) +
                    std::fabs(m_params.m_dTop - m_params.m_dBottom) / (2.0 * ay)) /
                   2.0;
  m_params.m_dMagnification = r == 0.0 ? 0.0 : 2.0 / r;
}

// The lower-left corner of pixel (x, y) of a picture of size.
CComplex CPlovenarView::PlanePoint(int x, int y, CSize size) const {
  return {m_params.m_dLeft + x * (m_params.m_dRight - m_params.m_dLeft) / size.cx,
          m_params.m_dBottom + y * (m_params.m_dTop - m_params.m_dBottom) / size.cy};
}

void CPlovenarView::MapPixel(int x, int y) {
  CComplex julia{m_params.m_dJuliaX, m_params.m_dJuliaY};
  m_lastPixel.x = x;
  m_lastPixel.y = y;
  MapPointByRule(MapRule(), PlanePoint(x, y, ImageSize()), julia, m_lastPixel.c,
                 m_lastPixel.z0);
  m_lastPixel.julia = julia;
  m_params.m_dJuliaX = julia.re;
  m_params.m_dJuliaY = julia.im;
}

namespace {

// The plane coordinates of the columns, and of rows nFirstRow .. nFirstRow + nRows − 1
// (all when nRows is −1), of a picture of size showing window.
std::shared_ptr<const CPlaneTables> TablesFor(const CPlaneRect& window, CSize size,
                                              int nFirstRow = 0, int nRows = -1) {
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

}  // namespace

std::shared_ptr<const CPlaneTables> CPlovenarView::MakePlaneTables(CSize size) const {
  const CPlaneRect window{m_params.m_dLeft, m_params.m_dRight, m_params.m_dBottom,
                          m_params.m_dTop};
  // A band's rows lie where the whole picture has them.
  if (m_band.IsBand() && size == ImageSize()) {
    return TablesFor(window, m_band.Whole(size), m_band.nFirstRow, size.cy);
  }
  return TablesFor(window, size);
}

// Every pixel of a column and a row maps from the same coordinates: they are taken from
// tables, made anew whenever the window or the size differs from what they were made for.
std::shared_ptr<const CPlaneTables> CPlovenarView::PlaneTables(CSize size) {
  const CPlaneRect window{m_params.m_dLeft, m_params.m_dRight, m_params.m_dBottom,
                          m_params.m_dTop};
  if (m_pTables && window == m_tableWindow && size == m_tableSize) return m_pTables;
  m_pTables = MakePlaneTables(size);
  m_tableWindow = window;
  m_tableSize = size;
  return m_pTables;
}

CMapRule CPlovenarView::MapRule() const {
  CMapRule rule;
  rule.bJulia = m_params.m_bJulia;
  rule.bJuliaFixed = m_params.m_bJuliaFixed;
  rule.bInsideOut = m_params.m_bInsideOut;
  rule.bZeroInit = m_params.m_bZeroInit;
  rule.orient = {m_params.m_dOrientRe, m_params.m_dOrientIm};
  rule.seed = m_juliaSeed;
  return rule;
}

CColorRule CPlovenarView::ColorRule() const {
  CColorRule rule;
  rule.step[0] = m_params.m_nStepRed;
  rule.step[1] = m_params.m_nStepGreen;
  rule.step[2] = m_params.m_nStepBlue;
  rule.start[0] = m_params.m_nStartRed;
  rule.start[1] = m_params.m_nStartGreen;
  rule.start[2] = m_params.m_nStartBlue;
  const int* sources = SeparationSources(m_params.m_nSeparationOrder);
  for (int i = 0; i < 3; ++i) rule.source[i] = sources[i];
  return rule;
}

// The iteration limit handed to the engine. For the statistics filters it writes one orbit
// sample per step: never let it run past the arrays made for the render, whatever has
// changed since.
int CPlovenarView::EngineLimit() const {
  if (IsOrbitStatsFilter(m_params.m_nFilter) && m_params.m_nMaxIter >= m_nOrbitArraySize) {
    return m_nOrbitArraySize - 1;
  }
  return m_params.m_nMaxIter;
}

// What every recipe of this view shares: the library, the rules, the formula and its
// limits as the parameter set holds them.
CPixelRecipe CPlovenarView::RecipeOfParameters() const {
  const CParameterSet& p = m_params;
  CPixelRecipe r;
  r.initialize = m_formulaLib.Initialize();
  r.formulae = m_formulaLib.Formulae();
  r.batch = m_formulaLib.FormulaeBatch();
  r.map = MapRule();
  r.color = ColorRule();
  r.settings = EngineSettingsOf(p);
  r.bSeparation = p.m_bColorSeparation;
  r.nFormula = p.m_nFormula;
  r.nFilter = p.m_nFilter;
  r.nColorMethod = p.m_nColorMethod;
  r.nBailout = p.m_nBailout;
  r.nFdVariant = p.m_nFdVariant;
  r.dBayFactor1 = p.m_dBayFactor1;
  r.julia0 = {p.m_dJuliaX, p.m_dJuliaY};
  if (p.m_gradient.bOn && m_formulaLib.Continuous()) {
    r.gradient = GradientTable();
    r.continuous = m_formulaLib.Continuous();
    const CSize size = ImageSize();
    r.dPixelSize = 4.0 / (p.m_dMagnification * std::max(1, std::min(size.cx, size.cy)));
  }
  return r;
}

std::shared_ptr<const CGradientTable> CPlovenarView::GradientTable() const {
  if (!m_pGradientTable || !(m_pGradientTable->Gradient() == m_params.m_gradient)) {
    m_pGradientTable = std::make_shared<const CGradientTable>(m_params.m_gradient);
  }
  return m_pGradientTable;
}

namespace {

// p's iteration limit, and the orbit arrays the statistics filters fill up to it. A limit
// refused to them gets no arrays, and the engine no steps: nothing is written anywhere.
void TakeLimit(CPixelRecipe& r, const CParameterSet& p) {
  r.bOrbitStats = IsOrbitStatsFilter(p.m_nFilter);
  r.nLimit = p.m_nMaxIter;
  if (!r.bOrbitStats) return;
  r.nOrbitArraySize = OrbitArraySizeFor(p.m_nMaxIter);
  r.nLimit = std::min(r.nLimit, r.nOrbitArraySize - 1);
}

}  // namespace

CPixelRecipe CPlovenarView::PixelRecipe() const {
  CPixelRecipe r = RecipeOfParameters();
  TakeLimit(r, m_params);
  r.tables = MakePlaneTables(ImageSize());
  return r;
}

// The running render's: the engine's settings and the orbit arrays as its set-up took them,
// its picture's size, the rest as they are now.
CPixelRecipe CPlovenarView::UnitRecipe() {
  CPixelRecipe r = RecipeOfParameters();
  r.settings = m_engineSettings;
  r.bOrbitStats = m_bOrbitStats;
  r.nOrbitArraySize = m_nOrbitArraySize;
  r.nLimit = EngineLimit();
  const CUnitPlan& plan = m_progress.Plan();
  r.tables = PlaneTables({plan.nWidth, plan.nHeight});
  r.perturbed = m_formulaLib.FormulaePerturbed();
  r.perturbedBatch = m_formulaLib.FormulaePerturbedBatch();
  r.deep = m_pDeep;
  return r;
}

namespace {

// A render of a whole picture of size at window from base: Julia mode with its constant
// not yet settled (as Draw Julia's first render), or Mandelbrot mode, at p's limit.
std::shared_ptr<const CPixelRecipe> WholeRecipe(CPixelRecipe base, const CParameterSet& p,
                                                bool bJulia, const CPlaneRect& window,
                                                CSize size) {
  auto r = std::make_shared<CPixelRecipe>(std::move(base));
  r->map.bJulia = r->settings.bJulia = bJulia;
  r->map.bJuliaFixed = r->settings.bJuliaFixed = !bJulia;
  TakeLimit(*r, p);
  r->tables = TablesFor(window, size);
  return r;
}

}  // namespace

std::string CPlovenarView::StatisticsRefusal() const {
  if (!IsOrbitStatsFilter(m_params.m_nFilter)) return {};
  return OrbitLimitRefusal(m_params.m_nMaxIter);
}

std::shared_ptr<const CPixelRecipe> CPlovenarView::JuliaPreviewRecipe(CComplex seed,
                                                                      CSize size) const {
  if (!StatisticsRefusal().empty()) return nullptr;
  // Draw Julia: the seed the constant, the magnification 1 about the origin, the whole
  // square ±2 at the picture's aspect.
  CPixelRecipe base = RecipeOfParameters();
  base.map.seed = seed;
  return WholeRecipe(std::move(base), m_params, true,
                     StretchedToAspect({-2.0, 2.0, -2.0, 2.0}, 2.0, size), size);
}

std::shared_ptr<const CPixelRecipe> CPlovenarView::MandelbrotPreviewRecipe(CSize size) const {
  if (!StatisticsRefusal().empty()) return nullptr;
  const double cx = m_params.m_dJuliaX, cy = m_params.m_dJuliaY;
  return WholeRecipe(RecipeOfParameters(), m_params, false,
                     StretchedToAspect({cx - 2.0, cx + 2.0, cy - 2.0, cy + 2.0}, 2.0, size),
                     size);
}
