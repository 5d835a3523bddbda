// CPlovenarView: one fractal view. It owns the parameter set, the state of its render, the
// per-pixel planes, the selection, colour cycling, the spatial operators and its binding of
// frm_core. Its renders run as jobs on the program's worker pool; it shows their pictures
// in its document's picture and reaches the window only through CPlatform.
//
// The class is split over files by concern: view_construction.cpp, view_mapping.cpp,
// view_commands.cpp, view_selection.cpp, view_render_loop.cpp, view_image_size.cpp,
// view_colors.cpp, view_kernel.cpp, view_files.cpp, view_startup.cpp, view_navigation.cpp,
// view_back_forward.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "base/platform.h"
#include "image/pixel_planes.h"
#include "persist/parameter_set.h"
#include "view/app_values.h"
#include "view/color_controls_dlg.h"
#include "view/color_cycling.h"
#include "plane/deep_place.h"
#include "view/dialog_place.h"
#include "compute/formula_library.h"
#include "view/kernel_dlg.h"
#include "plane/navigation.h"
#include "view/operator_pass.h"
#include "view/orbit_path.h"
#include "plane/picture_band.h"
#include "compute/pixel_pipeline.h"
#include "compute/render_driver.h"
#include "compute/render_job.h"
#include "compute/render_pool.h"
#include "compute/limit_counts.h"
#include "view/render_progress.h"
#include "view/selection.h"
#include "view/view_history.h"

class CPlovenarDoc;

// The values of the parameters dialog, as its OK hands them over.
struct CParameterValues {
  double dMagnification = 1;
  double dCenterX = 0, dCenterY = 0;
  int nMaxIter = 128;
  double dBailout = 4;
  double dUpperWatermark = 150, dLowerWatermark = 20;
  double dBayFactor1 = 1, dBayFactor2 = 1;
  double dStrands = 0.02;
  double dJuliaX = 0, dJuliaY = 0;
  // The place to every digit (dialog_place.h): what the dialog shows where doubles do not
  // say it all, and on OK the text of its three place fields; empty: the doubles alone.
  CPlaceText place;
};

// What a paint draws besides the picture.
struct CPaintOverlay {
  bool bDrawTracker = false;    // the tracker at rcTracker
  CRect rcTracker;
  bool bDrawDiagonals = false;  // dotted corner-to-corner lines of rcDiagonals
  CRect rcDiagonals;
};

constexpr int kTickHint = 1025;             // the idle tick, as a view-update hint
constexpr int kCommandFormulaBase = 34000;  // formula n is command kCommandFormulaBase + n

class CPlovenarView {
 public:
  // app is the run's shared values and pool its workers; strLibraryPath names frm_core,
  // empty meaning the program's own folder.
  CPlovenarView(CPlovenarDoc& doc, CPlatform& platform, CAppValues& app, CRenderPool& pool,
                const std::string& strLibraryPath = {});
  ~CPlovenarView();
  CPlovenarView(const CPlovenarView&) = delete;
  CPlovenarView& operator=(const CPlovenarView&) = delete;

  CPlovenarDoc& GetDocument() { return m_doc; }
  const CPlovenarDoc& GetDocument() const { return m_doc; }
  const CFormulaLibrary& FormulaLibrary() const { return m_formulaLib; }
  // The picture's size, as the document records it.
  CSize ImageSize() const;

  // The parameter set. Commands and dialogs change it; a change takes effect at the next
  // render, except what the per-pixel mapping and colouring read, which counts for every
  // unit handed to the workers afterwards.
  const CParameterSet& Params() const { return m_params; }
  // A parameter set from outside; its window follows from its centre and magnification.
  void SetParams(const CParameterSet& set);
  // This view's parameter file. Writing one records the view's size as the size of the
  // next new view.
  std::string ParameterFileText();

  // ---- Plane mapping (view_mapping.cpp)
  void ComputeWindow();

  // ---- Commands that change the parameter set (view_commands.cpp)
  void OnZoom();
  void OnDrawJulia();
  // Draw Julia of the plane point c of this picture (the Julia preview's constant), as of
  // a box whose middle is c; nothing in Julia mode.
  void OnDrawJuliaOf(CComplex c);
  void OnClearRectangle();
  void OnReset();
  void OnDraw();  // "Draw": render with the parameters as they are
  void OnDrawFractal();
  void OnFormula(int nFormula);
  void OnInsideOut();
  void OnZeroInit();
  void OnOrientation(double dRe, double dIm);         // the dialog's OK
  void OnParameters(const CParameterValues& values);  // the dialog's OK
  CParameterValues ParameterDialogValues() const;     // what the dialog opens with
  void OnAbort();
  // The filter, fractal-dimension variant and colour-method families.
  void OnFilter(int nFilter);
  void OnFdVariant(int nVariant);
  void OnColorMethod(int nMethod);
  void OnNewViewOnZoom() { m_app.g_bNewViewOnZoom = !m_app.g_bNewViewOnZoom; }
  bool NewViewOnZoom() const { return m_app.g_bNewViewOnZoom; }
  void OnShowSelBox() { m_sel.bShowBox = !m_sel.bShowBox; }
  bool ShowSelBox() const { return m_sel.bShowBox; }

  // ---- Selection and painting (view_selection.cpp)
  // After the mouse has dragged (or moved) the tracker to rcSel, in window coordinates of
  // a client area of clientSize scrolled by scroll: the box snaps to the picture's aspect
  // and becomes a box of the plane, whose middle is the new centre.
  void OnSelectionDragged(const CRect& rcSel, CSize clientSize, CSize scroll);
  // A selection of the plane exists (Zoom and Julia are enabled).
  bool HasSelection() const { return m_sel.HasPlaneBox(); }
  const CRect& Tracker() const { return m_sel.rcTracker; }
  // What a paint shows besides the picture; it writes the caption and the status line
  // (unless a render is running or colours cycle) and changes nothing of the view.
  CPaintOverlay OnPaint(CSize clientSize, CSize scroll) const;
  CSize ImageOffset(CSize clientSize) const;

  // ---- Render loop (view_render_loop.cpp)
  void RequestRender() {
    m_progress.Request();
    m_bFitRender = false;
    m_lastStep = EStep::Command;  // a later notch or key is a step of its own
  }
  void OnUpdate(int nHint);  // kTickHint: one step of work
  // A render (or kernel pass) is wanted or running.
  bool IsRendering() const { return m_progress.Requested(); }
  // The last render or kernel pass ran to its end.
  bool RenderFinished() const { return m_progress.Finished(); }
  // Whether this view wants idle ticks: a render is pending or running, or colours cycle.
  bool NeedsTicks() const { return m_progress.Requested() || m_cycling.bOn; }
  // True while the workers compute what this view's next step would commit: a step now
  // would do nothing. The pool's wake tells when that changes.
  bool WaitingForWorkers() const;
  // Where the running render stands, for a progress bar: while its reference orbit is
  // computed, the share of that done; then the share of its units committed. nSerial
  // tells one render from the next (a request during a render starts another).
  struct CStanding {
    bool bRunning = false;
    bool bReference = false;
    double dDone = 0;  // 0 .. 1
    std::uint64_t nSerial = 0;
  };
  CStanding Standing() const;
  // The filter of the last render is one of the statistics filters, whose orbit arrays
  // (one pair per worker) hold this many samples.
  bool OrbitStats() const { return m_bOrbitStats; }

  // ---- Navigation: wheel, drag and keys (view_navigation.cpp)
  // Positions are pixels of the picture as shown, counted from its top-left corner. Every
  // move shows the picture it had, moved or scaled, at once; a render then replaces it with
  // the one the new place gives.
  // The view can move: not while a kernel pass is wanted or running, nor before a fresh
  // Julia set has settled its constant, nor without a picture.
  bool CanNavigate() const;
  // The wheel turned by nDelta eighths of a degree (120 a notch, positive away from the
  // user) over pixel (x, y): each whole notch zooms in or out by 2 (bFine: by 2^(1/4)),
  // the pixel keeping its plane point. Fractions of a notch add up.
  void OnWheel(int nDelta, bool bFine, int x, int y);
  void OnZoomIn();   // by 2 about the centre
  void OnZoomOut();
  // The picture dragged by (dx, dy) pixels, what was under the mouse staying under it;
  // bContinuing for the later moves of one drag, which make one history step.
  void OnPan(double dx, double dy, bool bContinuing);
  // An arrow key: the view moves an eighth of its width right (nRight = 1) or left (-1),
  // or an eighth of its height up (nUp = 1) or down (-1).
  void OnPanStep(int nRight, int nUp);
  // The plane coordinates of pixel (x, y), with the decimals that tell pixels apart.
  std::string PointText(int x, int y) const;
  // The orbit of the point of pixel (x, y from the top) as the formula runs it, up to
  // 1000 values, as a path over the picture (view_orbit.cpp).
  COrbitPath OrbitUnder(int x, int y) const;
  // The recipe of the whole Julia set of seed at size, exactly as Draw Julia's first
  // render of this view's formula, filter, colour method and colours would compute it.
  std::shared_ptr<const CPixelRecipe> JuliaPreviewRecipe(CComplex seed, CSize size) const;
  // For a Julia picture: the recipe of the formula's Mandelbrot-mode picture about the
  // picture's constant (magnification 1), which lies at its centre.
  std::shared_ptr<const CPixelRecipe> MandelbrotPreviewRecipe(CSize size) const;
  // Why the parameters' statistics filter cannot have their iteration limit, as the render
  // refuses it; empty when it can (or there is no such filter). The preview recipes are
  // null exactly when it is not empty.
  std::string StatisticsRefusal() const;
  // The plane point of pixel (x, y from the top) of the picture shown, to the nearest
  // doubles.
  CComplex PlanePointUnder(int x, int y) const;

  // ---- The automatic iteration limit (view_limit.cpp)
  // While it is on (for every window of the run), each move about the plane gives the
  // limit the new place needs (view/automatic_limit.h); pictures read from files and the
  // seed keep their own until the view moves.
  void OnAutomaticLimit() { m_app.g_bAutomaticLimit = !m_app.g_bAutomaticLimit; }
  bool AutomaticLimit() const { return m_app.g_bAutomaticLimit; }
  // "limit 5000 (auto) · 3.1 % at limit", for the status line.
  std::string LimitText() const;

  // ---- Back and Forward (view_back_forward.cpp)
  // Zooms, pans, Julia and Mandel, Reset, a formula, the parameter dialogs and loaded or
  // pasted parameters are steps. Going back to a step whose picture is still kept shows
  // it at once; otherwise the step renders again.
  bool CanGoBack() const { return CanNavigate() && m_history.CanGoBack(); }
  bool CanGoForward() const { return CanNavigate() && m_history.CanGoForward(); }
  void OnBack();
  void OnForward();
  // Parameter-file text (from the clipboard) read as Load Parameters reads a file, and
  // rendered; text that is not a whole parameter file is refused with the file's message
  // and changes nothing.
  bool PasteParameters(const std::string& text);

  // ---- Colour mapping, separation and cycling (view_colors.cpp)
  // The planes describe the picture: "Cycle" and "Color Controls" are enabled.
  bool PlanesValid() const { return m_bColorPlanesValid; }
  const CPixelPlanes& Planes() const { return m_planes; }
  // The gradient colour rule (image/gradient.h), on or off: a render follows.
  void OnGradient();
  bool GradientOn() const { return m_params.m_gradient.bOn; }
  // A new gradient or mapping: recoloured from the planes where they keep the continuous
  // values, else rendered.
  void SetGradient(const CGradient& g);
  bool IsCycling() const { return m_cycling.bOn; }
  void OnSeparationOrder(int nOrder);  // "RGB" .. "BGR"
  void OnColorSeparation();
  void OnCycle();
  void OnColorControls();
  bool ColorDlgShown() const { return m_pColorDlg->IsOpen(); }
  CColorControlsDlg& ColorDlg() { return *m_pColorDlg; }
  const CColorControlsDlg& ColorDlg() const { return *m_pColorDlg; }
  // The colour controls' buttons, scroll bars and close box.
  void OnColorApplyButton();
  void OnColorInvertButton();
  void OnColorScroll(int nChannel, EScrollRequest request, int nPosition);
  void OnColorForwardButton();
  void OnColorReverseButton();
  void OnColorCycleButton();
  void OnColorCloseBox();

  // ---- Spatial operators (view_kernel.cpp)
  void OnKernelDialog();
  void OnKernelPreset(EKernelPreset preset);
  void OnKernelApply();
  void OnKernelUndo();
  void OnKernelAuto();
  void OnKernelStop();
  void OnTraceContour();
  void OnAntiAlias();
  CKernelDlg& KernelDlg() { return *m_pKernelDlg; }
  const CKernelDlg& KernelDlg() const { return *m_pKernelDlg; }
  // The kernel dialog's buttons ("APPLY" and "UNDO" are OnKernelApply and OnKernelUndo).
  void OnKernelAutoButton();
  void OnKernelStopButton();
  bool KernelPass() const { return m_progress.KernelPass(); }
  bool TraceContour() const { return m_operators.bTraceContour; }
  bool PresetMarked(EKernelPreset preset) const { return m_operators.Marked(preset); }

  // ---- Files (view_files.cpp)
  void OnSaveParameters();
  void OnLoadParameters();
  bool LoadParametersFrom(const std::string& path);  // Load Parameters after its dialog
  void OnSaveColors();
  void OnLoadColors();
  bool LoadColorsFrom(const std::string& path);      // Load Colors after its dialog
  // Save and Save As: the picture (its name must end in .bmp or .png) and its companion
  // parameter file beside it, both or neither.
  bool SavePicture(const std::string& path);

  // ---- Start-up (view_startup.cpp)
  // The view's first showing: a window spawned by Zoom or Julia takes the parameter set
  // handed over (CAppValues::spawn); a picture opened from a file reads its companion
  // file; a new empty document starts from the seed files or renders formula 1.
  void OnInitialUpdate();
  // A second view of the same picture ("New Window") takes the first one's parameters.
  void StartAsCopyOf(const CPlovenarView& other);

  // ---- Image size (view_image_size.cpp)
  // The image-size dialog's OK: preset 0..9, or 10 with the custom fields; -1 when no
  // button was selected.
  void OnImageSize(int nPreset, int nCustomX, int nCustomY);
  int SizePreset() const { return m_nSizePreset; }
  void FitFrame();

  // ---- Fitting the picture to its window (view_fit.cpp)
  // The picture's window now has a client area of client: the picture takes the fitted
  // size at once, keeping its centre and its plane step per pixel, so that a larger window
  // shows more of the plane. It shows the old picture moved into place (background where
  // that does not reach) and waits for OnFitSettled to render. False when nothing changed:
  // the size is the same, or the picture cannot follow (a kernel pass; a picture read
  // without its parameters; a place beyond the range).
  bool OnFitResize(CSize client);
  // The resizes have settled: the picture renders at its new size.
  void OnFitSettled();
  bool FitPending() const { return m_bFitPending; }
  // Another window became the active one while this one's picture rendered for its new
  // size: that render would only wait, so it stops, and OnFitSettled starts it again.
  void OnFitDeactivated();

  // ---- Deep renders
  // The last deep render's reference orbits, which the next render takes over where its
  // centre and precision are the same.
  std::shared_ptr<const CDeepRender> DeepReferences() const { return m_pLastDeep; }

 private:
  // Reached from outside only by the tests, through their one seam (CViewSeam in
  // tests/support/view_seam.h).
  friend struct CViewSeam;
  // How the pixels of the last picture (as far as it was computed) stood to its limit.
  const CLimitCounts& LimitCounts() const { return m_limitCounts; }
  // Takes a parameter set read from a file, with what follows from it: the seed of a fresh
  // Julia render (reset to the whole set for a Julia spawn), and the magnification from the
  // window (or the origin as centre of a fresh Julia set).
  void TakeParameterSet(const CParameterSet& set, bool bJuliaSpawn = false);
  // The lines of a parameter file, read over the parameter set and taken as above; line 38
  // sets "New view on zoom" for every window. An empty file changes nothing and shows
  // "Error Reading from Parameter File:" with strFileName. A file whose place no picture
  // can have (MagnificationProblem) changes nothing either: false, after "Not a parameter
  // file: strFileName (…)".
  bool ReadParameterLines(const std::vector<std::string>& lines, const std::string& strFileName);
  void MagnificationFromWindow();
  // Maps pixel (x, y) to c and z0 as a render does, and keeps them (LastPixel) with the
  // Julia constant it leaves.
  void MapPixel(int x, int y);
  // The rules a pixel of a render started now would follow.
  CPixelRecipe PixelRecipe() const;
  // The state the render's last pixel left (or the last MapPixel).
  const CPixelState& LastPixel() const { return m_lastPixel; }
  // The constant a fresh Julia render starts from.
  CComplex JuliaSeed() const { return m_juliaSeed; }
  const CPlaneRect& PlaneSelection() const { return m_sel.plane; }
  const CSelection& Selection() const { return m_sel; }
  // The window before a spawning Zoom or Julia, and the centre before the last selection.
  const CPlaneRect& SavedWindow() const { return m_saved; }
  CComplex SavedCenter() const { return m_savedCenter; }
  const CRenderProgress& Progress() const { return m_progress; }
  // The highest colour index of the last render, for the status line.
  int MaxIterReached() const { return m_nMaxIterReached; }
  int OrbitArraySize() const { return m_nOrbitArraySize; }
  // Where the picture shown lies (the window last rendered, or moved to by a preview).
  CShownPlace ShownPlace() const;
  // Where a render of the parameters lies (not yet known to be shown).
  CShownPlace PlaceOfParameters() const;
  // The limit now was set by the rule (not by the user, a file or the seed).
  bool LimitIsAutomatic() const { return m_params.m_nMaxIter == m_nLimitByRule; }
  const CViewHistory& History() const { return m_history; }
  // True when the planes exist and describe the picture shown, row for row. Every re-map,
  // cycling step and dialog action checks it; without it they only record the settings.
  bool PlanesFitPicture() const;
  void RemapColors();
  void CycleStep();
  const CColorCycling& Cycling() const { return m_cycling; }
  void HalfSizeReduce();
  const CKernel& Kernel() const { return m_operators.kernel; }
  const std::string& WorkName() const { return m_strWorkName; }  // the file last written
  // The size of a picture that fills a client area: the width rounded down to a multiple
  // of 4 (a BMP's rows), neither side below 4.
  static CSize FittedSize(CSize client);
  // The picture is the given band of a taller one (a poster's part): the window, the
  // pixels' places and the deep references are the whole picture's, and the render goes
  // row by row from the band's top, as a whole picture that large does.
  void SetBand(const CPictureBand& band) { m_band = band; }

  // Construction.
  void BindFormulaLibrary(const std::string& strLibraryPath);
  // Mapping.
  CComplex PlanePoint(int x, int y, CSize size) const;
  std::shared_ptr<const CPlaneTables> MakePlaneTables(CSize size) const;
  std::shared_ptr<const CPlaneTables> PlaneTables(CSize size);
  CPixelRecipe RecipeOfParameters() const;
  // The parameters' gradient made ready for colouring (kept while it is the same).
  std::shared_ptr<const CGradientTable> GradientTable() const;
  CPixelRecipe UnitRecipe();
  CMapRule MapRule() const;
  CColorRule ColorRule() const;
  int EngineLimit() const;
  // Selection.
  void SnapSelection();
  void SelectionToPlane(CSize offset, CSize scroll);
  void ClearSelection();
  // Commands.
  void SpawnNewView(bool bJulia);
  void DrawFractal();
  void DrawJulia();
  void RestoreAfterSpawn();
  // The render loop.
  void RenderTick();
  class CSink;
  bool RenderStep();
  bool SetUp();
  bool SetUpKernelPass();
  void StartJob(CRenderRequest request);
  void StopOn(const CRenderFault& fault);
  void ShowReferenceProgress();
  CRenderFault InstallSetUp(CRenderJob& job);
  bool UnitRecipes(std::shared_ptr<const CPixelRecipe>& recipe,
                   std::shared_ptr<const CKernelRecipe>& kernel);
  bool UnitTarget(CUnitTarget& target);
  void Committed(const CUnitSummary& summary, bool bFits);
  void AfterUnit();
  void Complete();
  void CancelJob();
  void KeepThePicturesSize();
  void SetProgressCaption(int n) { m_platform.SetCaption(std::to_string(n)); }
  void SetReferenceCaption(int nPercent) {
    m_platform.SetCaption("reference " + std::to_string(nPercent) + "%");
  }
  CPlaneEntry* PlanesOfPicture();
  // Colours.
  void ReadColorFields();
  void ApplyFromColorDialog();
  void TurnCycling(bool bForward);
  void SyncColorDialog();
  void MapColorsFromPlanes();
  // Operators.
  void StartKernelPass();
  void CompleteKernelPass(bool bAborted);
  void OpenOrCloseKernelDialog();
  // Files.
  void SaveSeedOnFirstRun();
  bool WriteParametersTo(const std::string& path);
  bool SavePictureWithParameters(const std::string& path);
  bool ReadParametersFrom(const std::string& path);
  // Whether a picture can have the magnification of a set read from a file; else false,
  // after "Not a parameter file: strFileName (…)".
  bool IsPlaceable(const CParameterSet& set, const std::string& strFileName);
  bool IsPlaceable(const std::vector<std::string>& lines, const std::string& strFileName);
  bool LoadParameterLines(const std::vector<std::string>& lines, const std::string& strName);
  bool IsSettingsText(const std::string& path, const char* kind, const std::string& text);
  bool ReadSettingsText(const std::string& path, const char* kind, std::string& text);
  void SizePresetAfterRead(bool bSmallPreset);
  // Start-up.
  void StartFromSpawn();
  void StartFromOpenedPicture();
  bool StartNewDocument();
  void ForgetPlanes();
  void KnowTheShownWindow();
  // Navigation and history.
  enum class EStep { Command, Wheel, PanDrag, PanKeys, ZoomKeys };
  void RecordStep(EStep kind = EStep::Command, bool bContinuing = false);
  CHistoryStep LeavingStep();
  void GoTo(const CHistoryStep& step, std::unique_ptr<CKeptPicture> kept);
  // to is in the coordinates of from (a deep picture's frame, or the plane).
  // A deep move with an anchor pins the anchor's pixel to its point.
  void MoveTo(const CShownPlace& from, const CPlacement& to, EStep kind,
              bool bContinuing = false, const CZoomAnchor* pAnchor = nullptr);
  // The anchor of the wheel's run at pixel (x, y), taken anew unless the last notch was at
  // that pixel and nothing has moved the place since.
  const CZoomAnchor& WheelAnchor(const CShownPlace& from, int x, int y);
  // The deep render of the parameters at size, or null where doubles resolve them (or the
  // formula has no deep arithmetic: the status line says so).
  std::shared_ptr<CDeepRender> MakeDeepRender(CSize size);
  // The parameters' placement in the coordinates the picture shown is in.
  CPlacement PlacementInShown() const;
  void ZoomDeep();
  // After a move from a magnification of 2^dLog2From: the limit the rule gives the place
  // the parameters now hold, when the rule is on.
  void FollowLimit(double dLog2From);
  bool ShowPreview(const CPlacement& to);
  std::shared_ptr<const CPreviewRemap> OwedPreview() const;
  void PrepareSpare();
  void SettlePlanesOwed(bool bGive);
  void NoteWholePicture();
  bool PictureIsWhole() const;
  void SetWindow(const CPlaneRect& window);
  void ShowFittedPreview(const CShownPlace& to, CSize size);

  CPlovenarDoc& m_doc;
  CPlatform& m_platform;
  CAppValues& m_app;
  CRenderPool& m_pool;
  CFormulaLibrary m_formulaLib;

  CParameterSet m_params;
  int m_nSizePreset = 0;  // the image-size dialog's last choice: 0..9 presets, 10 "Custom"
  CPictureBand m_band;    // whole unless set

  // The plane windows that Zoom and Julia keep, and the seed of a fresh Julia render.
  CSelection m_sel;
  CPlaneRect m_saved;      // the window before a spawning Zoom or Julia
  CComplex m_savedCenter;  // the centre before the last selection moved it
  CComplex m_juliaSeed;    // the constant of a fresh Julia render

  // The render.
  CRenderProgress m_progress;
  CRenderDriver m_driver{m_pool, &m_doc};  // the running render's steps; its job is dropped,
                                          // not waited for
  CShownPlace m_shown;                 // where the picture shown lies
  CShownPlace m_renderPlace;           // where the running render's picture will lie
  bool m_bPictureWhole = false;        // the picture is all the parameters' (finished, read
                                       // with them, or kept): history may keep it, unless
  std::uint64_t m_nWholeChanges = 0;   // another view of the document changed it since
  // A picture-sized block for the next preview, once the view has moved about: a notch
  // or a drag then needs no fresh memory (which costs more than the remap itself).
  CDibBlock m_spare;
  // The preview of a picture too big to remap on the window's thread, owed until the next
  // render's set-up makes it: the picture shown (while its change count is nChanges) lies
  // at from, and the preview shows it at to.
  struct CPreviewOwed {
    bool bOwed = false;
    std::uint64_t nChanges = 0;
    CPlaneRect from, to;
  };
  CPreviewOwed m_previewOwed;
  bool m_bMovedAbout = false;
  // A run of resizes: the picture they all remap (the one before the first of them), where
  // it lies, and where the last preview put the picture shown.
  bool m_bFitPending = false;
  bool m_bFitRender = false;  // the render wanted or running is OnFitSettled's
  std::unique_ptr<CPictureLease> m_pFitSource;
  CShownPlace m_fitSourcePlace;
  CShownPlace m_fitShown;
  bool m_bOrbitStats = false;
  int m_nOrbitArraySize = 0;           // samples each statistics orbit array holds
  CEngineSettings m_engineSettings;    // what the engine gets for the whole render
  int m_nMaxIterReached = 0;
  std::uint64_t m_nRenderSerial = 0;   // renders set up so far
  // The limit counts of the running render, and of the last picture that counted any
  // pixel (the running one, once it has); the limit the rule set last (-1: none), and the
  // user's own limit, below which it never goes.
  CLimitCounts m_renderCounts, m_limitCounts;
  int m_nLimitByRule = -1;
  int m_nLimitFloor = 0;
  bool m_bFdErrorShown = false;        // "FD Error" was reported in this render
  CPixelState m_lastPixel;
  std::shared_ptr<const CPlaneTables> m_pTables;  // made for m_tableWindow and the size
  CPlaneRect m_tableWindow;
  CSize m_tableSize;
  std::shared_ptr<const CPixelRecipe> m_pRecipe;   // the recipe last handed over
  // The running deep render's reference orbits, and the last one's, whose orbits the next
  // render takes over while the centre stays.
  std::shared_ptr<CDeepRender> m_pDeep;
  std::shared_ptr<const CDeepRender> m_pLastDeep;

  // The per-pixel planes (pictures up to 1024 × 1024): index and channels of each pixel.
  CPixelPlanes m_planes;
  // The gradient made ready, while it is the parameters' (GradientTable).
  mutable std::shared_ptr<const CGradientTable> m_pGradientTable;
  bool m_bColorPlanesValid = false;
  CColorCycling m_cycling;

  COperatorPass m_operators;
  std::string m_strWorkName;  // the file last written or proposed

  // Back and Forward; the kept picture the view's planes still belong to, until a render
  // or a move lets them go.
  CViewHistory m_history;
  EStep m_lastStep = EStep::Command;
  int m_nWheelRest = 0;  // eighths of a degree short of a notch
  CZoomAnchor m_wheelAnchor;
  CParameterSet m_anchoredPlace;  // the set as the anchor's last notch left it
  std::uint64_t m_nPlanesOwedTo = 0;

  // The modeless dialogs (their logic; the shell displays them).
  std::unique_ptr<CColorControlsDlg> m_pColorDlg;
  std::unique_ptr<CKernelDlg> m_pKernelDlg;
};
