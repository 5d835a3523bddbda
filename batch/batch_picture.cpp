/*
 * Keeps one picture with its parameter set and carries it through loading, rendering, filtering
 * and saving, handing problems back as text or queued notes. Starting a pass only sets flags; the
 * first Step sets it up and gives the driver a request, and the driver calls back through the sink
 * methods to install memory, fetch recipes and targets, and report committed units. Committed
 * clears the running flag once the last unit is in, and Step then completes the pass. A render
 * takes the size, band and set as they stand at its first Step, and a kernel pass needs a picture
 * of the current size.
 */
#include "batch/batch_picture.h"

#include <algorithm>

#include "base/atomic_file_writer.h"
#include "persist/color_file.h"
#include "persist/parameter_file.h"
#include "persist/text_fields.h"
#include "persist/text_file.h"
#include "compute/engine_settings.h"
#include "compute/iteration_limit.h"
#include "compute/orbit_statistics.h"
#include "compute/render_rules.h"

// The driver gets this object as its sink while the members declared after it are not yet
// constructed, so nothing may call back before the constructor has ended.
CBatchPicture::CBatchPicture(CRenderPool& pool, const CFormulaLibrary& library,
                             int nUnitsPerStep)
    : m_pool(pool), m_library(library), m_nUnitsPerStep(nUnitsPerStep), m_driver(pool, this) {}

// A job still in the workers' hands is stopped, not waited for: it owns what its chunks
// touch.
CBatchPicture::~CBatchPicture() { m_driver.Cancel(); }

// For a band, size is the band's own width and rows, not the whole picture's. Nothing is allocated
// here: the next render's set-up sees that the picture differs and asks for a new one.
void CBatchPicture::SetSize(CSize size, const CPictureBand& band) {
  m_size = size;
  m_band = band;
}

// ---- Files

// A file's lines over the set, as a window reads them; a set no picture can have is not
// taken.
std::string CBatchPicture::ReadParameterLines(const std::vector<std::string>& lines,
                                              const std::string& name) {
  // The lines are read into copies, so that either refusal below leaves the current set and the
  // zoom flag as they were.
  CParameterSet set = m_params;
  bool bNewViewOnZoom = m_bNewViewOnZoom;
  if (ReadParameterFile(lines, set, bNewViewOnZoom) == 0) {
    return "Error Reading from Parameter File:" + name;
  }
  if (const std::string problem = MagnificationProblem(set); !problem.empty()) {
    return "Not a parameter file: " + name + " (" + problem + ")";
  }
  // The set is fitted to the whole picture even when only a band is rendered, so that all bands of
  // one picture share the same view.
  TakeParameterSetAs(m_params, set, m_juliaSeed, m_band.Whole(m_size), false);
  m_bNewViewOnZoom = bNewViewOnZoom;
  return {};
}

std::string CBatchPicture::LoadParameters(const std::string& path) {
  std::string text;
  if (!ReadTextFile(path, text)) return "Error, Opening File:" + path;
  if (std::string refusal = SettingsFileRefusal(path, "parameter", text); !refusal.empty()) {
    return refusal;
  }
  const std::vector<std::string> lines = SplitLines(text);
  if (!lines.empty()) {  // an empty file changes nothing
    // Nothing of a set that can have no picture is taken.
    CParameterSet set = m_params;
    bool bNewViewOnZoom = false;
    ReadParameterFile(lines, set, bNewViewOnZoom);
    if (const std::string problem = MagnificationProblem(set); !problem.empty()) {
      return "Not a parameter file: " + path + " (" + problem + ")";
    }
  }
  return ReadParameterLines(lines, path);
}

std::string CBatchPicture::LoadColors(const std::string& path) {
  std::string text;
  if (!ReadTextFile(path, text)) return "Error, Opening File:" + path;
  if (std::string refusal = SettingsFileRefusal(path, "color", text); !refusal.empty()) {
    return refusal;
  }
  // Only the set changes; a picture already held keeps its pixels until it is rendered again.
  ReadColorFile(SplitLines(text), m_params);
  return {};
}

std::string CBatchPicture::OpenPicture(const std::string& path) {
  if (!m_picture.KeepPicture(ReadPictureFile(path))) {
    const std::string& why = m_picture.ReadProblem();
    return "error opening file: " + path + (why.empty() ? "" : " (" + why + ")");
  }
  // The size must be taken and an earlier band dropped before the companion is read, because
  // ReadParameterLines fits the set to them.
  m_size = m_picture.GetSize();
  m_band = {};
  // The parameters beside it, when there are any that read as a parameter file.
  const std::string companion = CompanionPath(path, "plv");
  std::string text;
  // A picture without a readable companion is still opened, with the set as it was. A companion
  // that is refused gives a message, though the picture has already been taken.
  if (!ReadTextFile(companion, text)) return {};
  if (std::string refusal = SettingsFileRefusal(companion, "parameter", text); !refusal.empty()) {
    return refusal;
  }
  return ReadParameterLines(SplitLines(text), companion);
}

void CBatchPicture::ComputeWindow() { ComputeWindowOf(m_params, m_band.Whole(m_size)); }

std::string CBatchPicture::ParameterFileText() const {
  return WriteParameterFile(m_params, m_bNewViewOnZoom);
}

// Both files are prepared before either is replaced, so a failure to prepare one leaves the old
// pair in place. The picture is replaced first, and the parameter file only after that has
// succeeded.
bool CBatchPicture::Save(const std::string& path, bool bCompanion) {
  if (bCompanion && !IsPicturePath(path)) return false;
  CAtomicFileWriter picture, parameters;
  if (!m_picture.PreparePicture(path, picture)) return false;
  if (bCompanion &&
      !PrepareTextFile(CompanionPath(path, "plv"), ParameterFileText(), parameters).empty()) {
    return false;
  }
  if (!CImageBuffer::ReplaceFile(picture)) return false;
  return !bCompanion || ReplaceTextFile(parameters).empty();
}

// ---- Passes

void CBatchPicture::StartRender() {
  // The set may still be changed until the first Step, which is where it is read.
  m_pass = EPass::Fractal;
  m_bStarted = false;
  m_bRunning = true;
  m_bFinished = false;
}

void CBatchPicture::StartKernelPass(const CKernel& kernel, bool bTraceContour, bool bHalve) {
  // This comes first because it selects the fractal pass, which the next line overrides.
  StartRender();
  m_pass = EPass::Kernel;
  m_kernel = kernel;
  m_bTraceContour = bTraceContour;
  m_bHalveAfter = bHalve;
}

// Rounds down, so 199 of 200 units give 99 and 100 appears only when the last is in. A plan
// without units counts as done, which also avoids a division by zero.
int CBatchPicture::PercentDone() const {
  const int total = m_plan.Units();
  return total > 0 ? m_driver.Committed() * 100 / total : 100;
}

void CBatchPicture::Step() {
  if (!m_bRunning) return;
  if (!m_bStarted) {
    m_bStarted = true;
    // A set-up that fails leaves m_bFinished false, so the caller can tell its note from a mere
    // warning.
    if (!(m_pass == EPass::Kernel ? SetUpKernelPass() : SetUpRender())) {
      m_bRunning = false;
      return;
    }
  }
  CRenderFault fault;
  if (!m_driver.Step(*this, fault)) {
    m_notes.push_back({CPassNote::EKind::Fault, {}, fault});
    m_driver.Cancel();
    m_bRunning = false;
    return;
  }
  // The flag was set on entry, so finding it cleared means that Committed saw the last unit during
  // the driver's step. Completing here keeps the swapping of picture blocks out of that callback.
  if (!m_bRunning) Complete();
}

bool CBatchPicture::SetUpRender() {
  const CSize size = m_size;
  CUnitPlan plan = CUnitPlan::For(size.cx, size.cy);
  // A band ends on the pixel the whole picture, rendered row by row, ends on.
  if (m_band.IsBand()) plan.bRowMode = true;
  if (IsOrbitStatsFilter(m_params.m_nFilter)) {
    if (std::string refusal = OrbitLimitRefusal(m_params.m_nMaxIter); !refusal.empty()) {
      Say(std::move(refusal));
      return false;
    }
  }
  m_plan = plan;
  ComputeWindow();
  m_bOrbitStats = IsOrbitStatsFilter(m_params.m_nFilter);
  if (m_bOrbitStats) m_nOrbitArraySize = OrbitArraySizeFor(m_params.m_nMaxIter);
  CRenderRequest request;
  request.plan = plan;
  request.nIterationLimit = m_params.m_nMaxIter;
  // A picture of the right size that has its bits is drawn over; otherwise the job makes a new
  // one, which Install takes.
  request.bMakePicture = m_picture.GetSize() != size || !m_picture.GetBits();
  m_renderCounts = CLimitCounts{};
  m_bFdErrorSaid = false;
  // Recipes builds the tables only when there are none, so without this reset a second render
  // would use the window of the first.
  m_pRecipe.reset();
  m_pTables.reset();
  m_engineSettings = EngineSettingsOf(m_params);
  std::string status;  // a window's status line: nobody reads it here
  m_pDeep = DeepRenderOf(m_params, m_library, size, m_band,
                         EngineLimitOf(m_params, m_nOrbitArraySize), status);
  if (m_pDeep) {
    request.deep = m_pDeep;
    // The earlier orbits must be moved into the request before m_pLastDeep is overwritten, or the
    // render would be offered its own. A render that is not deep leaves them for a later one.
    request.deepLast = std::move(m_pLastDeep);
    m_pLastDeep = m_pDeep;
  }
  m_driver.Start(std::move(request), CRenderDriver::EPace::Waiting, m_nUnitsPerStep);
  return true;
}

bool CBatchPicture::SetUpKernelPass() {
  if (m_picture.GetSize() != m_size) {
    m_notes.push_back({CPassNote::EKind::Fault, {}, {ERenderFault::SourceChanged, {}}});
    return false;
  }
  m_plan = CUnitPlan::For(m_size.cx, m_size.cy);
  CRenderRequest request;
  request.kind = CRenderRequest::EKind::Kernel;
  request.plan = m_plan;
  // The filter reads the picture and writes to a second block, so no pixel is computed from
  // neighbours already filtered.
  request.bMakeTemp = true;
  m_driver.Start(std::move(request), CRenderDriver::EPace::Waiting, m_nUnitsPerStep);
  return true;
}

CRenderFault CBatchPicture::Install(CRenderJob& job) {
  if (m_pass == EPass::Kernel) {
    CDibBlock temp = job.TakeTemp();
    if (temp.IsEmpty()) return {ERenderFault::NoTempBlock, {}};
    m_picture.AdoptTemp(std::move(temp));
    return {};
  }
  CDibBlock picture = job.TakePicture();
  if (!picture.IsEmpty()) {
    m_picture.Adopt(std::move(picture));
  } else if (job.MakesPicture()) {
    // No block is a fault only when the job was to make one; a render over the existing picture
    // brings none.
    return {ERenderFault::NoPicture, {}};
  }
  return {};
}

bool CBatchPicture::Recipes(std::shared_ptr<const CPixelRecipe>& recipe,
                            std::shared_ptr<const CKernelRecipe>& kernel) {
  const CSize size{m_plan.nWidth, m_plan.nHeight};
  if (m_pass == EPass::Kernel) {
    if (m_picture.GetSize() != size) return false;
    auto k = std::make_shared<CKernelRecipe>();
    k->source = m_picture.Lease();
    k->kernel = m_kernel;
    k->bTraceContour = m_bTraceContour;
    kernel = std::move(k);
    return true;
  }
  // The rules as they are now (the last pixel's Julia constant moves on); the engine's
  // settings as the set-up took them.
  CPixelRecipe r = RecipeOfSet(m_params, m_library, m_juliaSeed, m_size, m_pGradientTable);
  r.settings = m_engineSettings;
  r.bOrbitStats = m_bOrbitStats;
  r.nOrbitArraySize = m_nOrbitArraySize;
  r.nLimit = EngineLimitOf(m_params, m_nOrbitArraySize);
  if (!m_pTables) {
    const CPlaneRect window{m_params.m_dLeft, m_params.m_dRight, m_params.m_dBottom,
                            m_params.m_dTop};
    // A band's rows lie where the whole picture has them.
    m_pTables = m_band.IsBand() && size == m_size
                    ? PlaneTablesFor(window, m_band.Whole(size), m_band.nFirstRow, size.cy)
                    : PlaneTablesFor(window, size);
  }
  r.tables = m_pTables;
  r.perturbed = m_library.FormulaePerturbed();
  r.perturbedBatch = m_library.FormulaePerturbedBatch();
  r.deep = m_pDeep;
  // An equal recipe keeps the same shared object. A changed one, as when the Julia constant has
  // moved, gets a new object, so whoever still holds the old one sees no change.
  if (!m_pRecipe || !(*m_pRecipe == r)) m_pRecipe = std::make_shared<CPixelRecipe>(std::move(r));
  recipe = m_pRecipe;
  return true;
}

// A kernel pass writes to the temporary block and a render to the picture itself. When the size no
// longer matches the plan, the target is left unset and the answer is false.
bool CBatchPicture::Target(CUnitTarget& target) {
  const CSize size{m_plan.nWidth, m_plan.nHeight};
  const bool bKernel = m_pass == EPass::Kernel;
  const bool bFits = bKernel ? m_picture.GetTempSize() == size : m_picture.GetSize() == size;
  if (bFits) target.pBits = bKernel ? m_picture.GetTempBits() : m_picture.GetBits();
  return bFits;
}

void CBatchPicture::Committed(const CUnitSummary& summary, bool bFits) {
  if (bFits) {
    // Every pixel of such a render fails alike: said once per render.
    if (summary.bFdError && !m_bFdErrorSaid) {
      m_bFdErrorSaid = true;
      m_notes.push_back({CPassNote::EKind::FdError, {}, {}});
    }
    m_renderCounts.Merge(summary.counts);
    // Counts are handed on only once there are some, so a render that counts nothing leaves the
    // last useful ones for LimitCounts.
    if (!m_renderCounts.Empty()) m_limitCounts = m_renderCounts;
    if (summary.bHasLast && m_pass == EPass::Fractal) {
      // The constant goes back into the set, where the next call of Recipes picks it up.
      m_params.m_dJuliaX = summary.last.julia.re;
      m_params.m_dJuliaY = summary.last.julia.im;
    }
  }
  // Units that did not fit count too, otherwise the pass would never reach its end.
  if (m_driver.Committed() >= m_plan.Units()) {
    m_bRunning = false;
    m_bFinished = true;
  }
}

void CBatchPicture::Complete() {
  m_driver.Cancel();
  // A first Julia render settles the constant.
  m_params.m_bJuliaFixed = m_params.m_bJulia;
  if (m_pass != EPass::Kernel) return;
  // The filtered block becomes the picture before any halving, which works on the current picture.
  if (!m_picture.SwapWithTemp()) Say("Error Copying Temporary Bitmap");
  if (m_bHalveAfter) HalfSizeReduce();
}

// Anti-aliasing's end: the filtered picture at half its size.
void CBatchPicture::HalfSizeReduce() {
  // The old size is kept for the steps below, as m_size changes last. Halves round down: 321x241
  // becomes 160x120.
  const int w = m_size.cx, h = m_size.cy;
  m_bHalveAfter = false;
  if (!m_picture.CreateTemp(w, h)) return Say("Error Creating DIB_Temp");
  if (!m_picture.HalfSizeToTemp()) return Say("Error reducing DIB size");
  if (!m_picture.Create(w / 2, h / 2)) return Say("Error Creating DIB_Temp");
  if (!m_picture.SwapWithTemp()) Say("Error Copying Temporary Bitmap");
  m_size = {w / 2, h / 2};
}
