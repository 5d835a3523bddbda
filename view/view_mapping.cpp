// Where the picture lies in the complex plane: the window from centre and magnification,
// the c and z0 of every pixel, and the rules a pixel of a render follows.
#include <algorithm>
#include <cmath>

#include "compute/iteration_limit.h"
#include "plane/navigation.h"
#include "compute/orbit_statistics.h"
#include "view/plovenar_view.h"
#include "compute/render_rules.h"
#include "image/separation.h"

void CPlovenarView::SetParams(const CParameterSet& set) {
  m_params = set;
  ComputeWindow();
}

void CPlovenarView::ComputeWindow() { ComputeWindowOf(m_params, m_band.Whole(ImageSize())); }

void CPlovenarView::SetWindow(const CPlaneRect& window) { SetWindowOf(m_params, window); }

void CPlovenarView::MagnificationFromWindow() {
  MagnificationFromWindowOf(m_params, m_band.Whole(ImageSize()));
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

std::shared_ptr<const CPlaneTables> CPlovenarView::MakePlaneTables(CSize size) const {
  const CPlaneRect window{m_params.m_dLeft, m_params.m_dRight, m_params.m_dBottom,
                          m_params.m_dTop};
  // A band's rows lie where the whole picture has them.
  if (m_band.IsBand() && size == ImageSize()) {
    return PlaneTablesFor(window, m_band.Whole(size), m_band.nFirstRow, size.cy);
  }
  return PlaneTablesFor(window, size);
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

CMapRule CPlovenarView::MapRule() const { return MapRuleOf(m_params, m_juliaSeed); }

CColorRule CPlovenarView::ColorRule() const { return ColorRuleOf(m_params); }

// The iteration limit handed to the engine. For the statistics filters it writes one orbit
// sample per step: never let it run past the arrays made for the render, whatever has
// changed since.
int CPlovenarView::EngineLimit() const { return EngineLimitOf(m_params, m_nOrbitArraySize); }

// What every recipe of this view shares: the library, the rules, the formula and its
// limits as the parameter set holds them.
CPixelRecipe CPlovenarView::RecipeOfParameters() const {
  return RecipeOfSet(m_params, m_formulaLib, m_juliaSeed, ImageSize(), m_pGradientTable);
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
  r->tables = PlaneTablesFor(window, size);
  // The distance shading's pixels are those of the whole picture at magnification 1.
  if (r->gradient) r->dPixelSize = 4.0 / std::max(1, std::min(size.cx, size.cy));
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
