// CPlovenarView: one fractal view. It owns the parameter set, the render state, the
// per-pixel planes and the orbit arrays, and its own binding of frm_core. It draws into its
// document's image buffer and reaches the window only through CPlatform.
//
// The class is split over files by concern: view_construction.cpp, view_mapping.cpp,
// view_commands.cpp, view_selection.cpp, view_render_loop.cpp, view_pixel.cpp,
// view_image_size.cpp, view_colors.cpp, view_kernel.cpp, view_files.cpp,
// view_startup.cpp.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "base/platform.h"
#include "engine/frm_core.h"
#include "image/pixel_planes.h"
#include "persist/parameter_set.h"
#include "render/app_values.h"
#include "render/color_controls_dlg.h"
#include "render/engine_settings.h"
#include "render/formula_library.h"
#include "render/kernel_dlg.h"
#include "render/pixel_rules.h"
#include "render/render_unit.h"
#include "render/worker_pool.h"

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
};

// What a paint must draw besides the picture (the selection overlay).
struct CPaintOverlay {
  bool bDrawTracker = false;    // the document's tracker at its rectangle
  bool bDrawDiagonals = false;  // dotted corner-to-corner lines of m_rcSel
};

constexpr int kTickHint = 1025;        // the idle tick, as a view-update hint
constexpr int kPlaneLimit = 1024;      // planes only up to 1024 × 1024
constexpr int kCommandFormulaBase = 34000;  // formula n is command kCommandFormulaBase + n

class CPlovenarView {
 public:
  // app is the run's shared values; strLibraryPath names frm_core, empty meaning the
  // program's own folder.
  CPlovenarView(CPlovenarDoc& doc, CPlatform& platform, CAppValues& app,
                const std::string& strLibraryPath = {});
  ~CPlovenarView();
  CPlovenarView(const CPlovenarView&) = delete;
  CPlovenarView& operator=(const CPlovenarView&) = delete;

  CPlovenarDoc& GetDocument() { return m_doc; }

  // The parameter set. Commands and dialogs change it; a change takes effect at the next
  // render, except what the per-pixel mapping and colouring read, which counts at once.
  CParameterSet& Params() { return m_params; }
  const CParameterSet& Params() const { return m_params; }
  // Takes a parameter set read from a file, with what follows from it: the seed of a fresh
  // Julia render (reset to the whole set for a Julia spawn), the document's recorded size,
  // and the magnification from the window (or the origin as centre of a fresh Julia set).
  void TakeParameterSet(const CParameterSet& set);
  // The lines of a parameter file, read over the parameter set and taken as above; line 38
  // sets "New view on zoom" for every window. An empty file changes nothing and shows
  // "Error Reading from Parameter File:" with strFileName.
  void ReadParameterLines(const std::vector<std::string>& lines, const std::string& strFileName);
  // This view's parameter file. Writing one records the view's size as the size of the
  // next new view.
  std::string ParameterFileText();

  // ---- Plane mapping (view_mapping.cpp)
  void ComputeWindow();
  void MagnificationFromWindow();
  void MapPixel(int x, int y);
  // MapPixel from the pixel's plane point p (its lower-left corner).
  void MapPoint(CComplex p);
  bool HasSelection() const {
    return m_dSelLeft < m_dSelRight && m_dSelBottom < m_dSelTop;
  }

  // ---- Commands that change the parameter set (view_commands.cpp)
  void OnZoom();
  void OnDrawJulia();
  void OnClearRectangle();
  void OnReset();
  void OnDraw();  // "Draw": render with the parameters as they are
  void OnDrawFractal();
  void OnFormula(int nFormula);
  void OnInsideOut();
  void OnZeroInit();
  void OnOrientation(double dRe, double dIm);  // the dialog's OK
  void OnParameters(const CParameterValues& values);  // the dialog's OK
  CParameterValues ParameterDialogValues() const;     // what the dialog opens with
  void OnAbort() { m_bAbort = 1; }
  // The filter, fractal-dimension variant and colour-method families.
  void OnFilter(int nFilter);
  void OnFdVariant(int nVariant);
  void OnColorMethod(int nMethod);
  void OnNewViewOnZoom() { m_app.g_bNewViewOnZoom = !m_app.g_bNewViewOnZoom; }
  bool NewViewOnZoom() const { return m_app.g_bNewViewOnZoom != 0; }
  void OnShowSelBox() { m_bShowSelBox = !m_bShowSelBox; }
  void RestoreAfterSpawn();

  // ---- Selection and painting (view_selection.cpp)
  // After the mouse has dragged (or moved) the tracker to rcSel, in window coordinates.
  void OnSelectionDragged(const CRect& rcSel);
  // Everything a paint decides: offset, caption, selection snapping and plane selection,
  // status text. clientSize is the view's client area, scroll its scroll position.
  CPaintOverlay OnPaint(CSize clientSize, CSize scroll, bool bPrinting = false);
  CSize ImageOffset(CSize clientSize) const;

  // ---- Render loop (view_render_loop.cpp)
  void RequestRender() {
    m_bRenderRequested = 1;
    m_bRenderStarted = 0;
    m_bRenderFinished = 0;
  }
  void OnUpdate(int nHint);  // kTickHint: one unit of work
  void RenderTick();
  // Whether this view wants idle ticks: a render is pending or running, or colours cycle.
  bool NeedsTicks() const { return m_bRenderRequested != 0 || m_bCycling != 0; }
  // True while the workers compute the units this view's next step would commit, and no
  // computed unit waits: a step now would do nothing.
  bool WaitingForWorkers();

  // ---- Pixel colouring (view_pixel.cpp)
  void WritePixel();
  void ChannelsToColour();

  // ---- Colour mapping, separation and cycling (view_colors.cpp)
  // True when the planes exist and describe the picture shown, row for row. Every re-map,
  // cycling step and dialog action checks it; without it they only record the settings.
  bool PlanesFitPicture() const;
  void RemapColors();
  void CycleStep();
  void OnSeparationOrder(int nOrder);  // "RGB" .. "BGR"
  void OnColorSeparation();
  void OnCycle();
  void OnColorControls();
  bool ColorDlgShown() const { return m_pColorDlg->IsOpen(); }
  // The colour-controls dialog's notifications (kColorApplyMessage, kColorNotifyMessage).
  void OnColorMessage(int nMessage, int nCode);

  // ---- Spatial operators (view_kernel.cpp)
  void OnKernelDialog();
  void OnKernelPreset(EKernelPreset preset);
  void OnKernelApply();
  void OnKernelUndo();
  void OnKernelAuto();
  void OnKernelStop();
  void OnTraceContour();
  void OnAntiAlias();
  void HalfSizeReduce();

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
  // The view's first showing (spawned window, opened picture, or new empty document).
  void OnInitialUpdate();

  // The commands that are posted to the view.
  void OnCommand(int nCommand);

  // ---- Image size (view_image_size.cpp)
  // The image-size dialog's OK: preset 0..9, or 10 with the custom fields; -1 when no
  // button was selected.
  void OnImageSize(int nPreset, int nCustomX, int nCustomY);
  void FitFrame();

  // ---- Image and display
  int m_nWidth;
  int m_nHeight;
  int m_nSizePreset = 0;
  int m_bShowSelBox = 1;
  int m_bSelPending = 0;
  CRect m_rcSel;
  double m_dSelLeft = 0, m_dSelRight = 0, m_dSelBottom = 0, m_dSelTop = 0;
  double m_dSavedLeft = 0, m_dSavedRight = 0, m_dSavedBottom = 0, m_dSavedTop = 0;
  double m_dSavedCenterX = 0, m_dSavedCenterY = 0;
  double m_dJuliaCenterX = 0, m_dJuliaCenterY = 0;

  // ---- Render state
  int m_bRenderRequested = 0;
  int m_bRenderStarted = 0;
  int m_bRenderFinished = 0;  // the last render or kernel pass ran to its end
  int m_bAbort = 0;
  int m_bKernelPass = 0;
  int m_bAntiAliasPending = 0;
  int m_bCycling = 0;
  int m_nPassCount = 0, m_nPass = 0;
  int m_nRow = 0;
  int m_nX = 0, m_nY = 0;
  int m_bOrbitStats = 0;
  double m_dChannel1 = 0, m_dChannel2 = 0, m_dChannel3 = 0;
  int m_nRed = 0, m_nGreen = 0, m_nBlue = 0;
  CComplex m_c, m_z0;

  // ---- Per-pixel planes (pictures up to 1024 × 1024): index and channels of each pixel.
  CPixelPlanes m_planes;
  int m_bColorPlanesValid = 0;
  int m_bCycleUpRed = 1, m_bCycleUpGreen = 1, m_bCycleUpBlue = 1;
  int m_bCycleForward = 1;  // the mode "Forward" (1) or "Reverse" (0)

  // ---- Spatial operators
  int m_bPresetEdge = 0, m_bPresetSharpen = 0, m_bPresetEmboss = 0, m_bPresetBlur = 0,
      m_bPresetAverage = 0;
  int m_bTraceContour = 0;
  std::string m_strWorkName;  // the file last written or proposed

  // ---- The modeless dialogs (their logic; the shell displays them)
  std::unique_ptr<CColorControlsDlg> m_pColorDlg;
  std::unique_ptr<CKernelDlg> m_pKernelDlg;

  // ---- Binding of frm_core
  CFormulaLibrary m_formulaLib;

  // ---- What the render loop keeps to itself, readable for tests and the status line
  int MaxIterReached() const { return m_nMaxIterReached; }
  const double* OrbitArrayA() const { return m_pOrbitA.get(); }
  int OrbitArraySize() const { return m_nOrbitArraySize; }

 private:
  void BindFormulaLibrary(const std::string& strLibraryPath);
  bool SetUp();
  bool RenderStep();
  void PixelWork(int x, int y);
  void Progress();
  void Complete();
  void ComputeOrbitStatistics();
  void SpawnNewView();
  void SaveSeedOnFirstRun();
  bool WriteParametersTo(const std::string& path);
  bool SavePictureWithParameters(const std::string& path);
  CPlaneEntry* PlanesOfPicture();  // the planes when they are the picture's size
  bool ReadParametersFrom(const std::string& path);
  bool IsSettingsText(const std::string& path, const char* kind, const std::string& text);
  bool ReadSettingsText(const std::string& path, const char* kind, std::string& text);
  void SizePresetAfterRead(bool bSmallPreset);
  bool StartFromTransferFile();
  void StartFromOpenedPicture();
  bool StartNewDocument();
  void ForgetPlanes();
  CMapRule MapRule() const;
  CColorRule ColorRule() const;
  int EngineLimit() const;
  void KeepPixelColor(const double ch[3], const int rgb[3]);
  void StorePlanes(int x, int y, int nIndex, const double ch[3]);
  bool CanRenderFast() const;
  void KernelPixel(int x, int y);
  void CompleteKernelPass(bool bAborted);
  void OpenOrCloseKernelDialog();
  void ClearPresetMarks();
  void ReadColorFields();
  void ApplyFromColorDialog();
  void TurnCycling(bool bForward);
  bool StartKernelPass();
  template <class Visit>
  void ForEachPixelOfUnit(Visit visit);
  CUnitOrder UnitOrder(int nUnit) const;
  int CurrentUnit() const;
  int UnitAfter(int nUnit) const;  // −1 after the last
  void RenderUnitsFast(int nUnits);
  std::shared_ptr<CUnitJob> PrepareUnits(bool bInPlace, int nFirst, int nCount);
  void CommitUnit(const CUnitJob& job, int nUnit);
  void StartUnitsInFlight(int nFirst);
  void FitUnitsPerJob();
  void CancelUnitInFlight();
  bool StepsInFlight();
  CWorkerPool& Workers();
  double PlaneX(int x) const;
  double PlaneY(int y) const;
  void UpdatePlaneTables();
  void SetProgressCaption(int n) { m_platform.SetCaption(std::to_string(n)); }
  void SnapSelection();
  void SelectionToPlane(CSize offset, CSize scroll, bool bPrinting);

  CParameterSet m_params;
  CRect m_rcLastSel;  // the selection of the previous mouse press
  std::string m_strKernelTitle;
  int m_nPlaneWidth = 0, m_nPlaneHeight = 0;  // the size the planes were made for

  // Render internals.
  std::unique_ptr<double[]> m_pOrbitA, m_pOrbitB;  // the orbit samples of one pixel
  int m_nOrbitArraySize = 0;                       // elements in each orbit array
  CEngineSettings m_engineSettings;  // taken at set-up, handed to the engine every step
  bool m_bFdErrorShown = false;      // "FD Error" was reported in this render
  EngineResult m_result{};           // the engine's record of the current pixel
  int m_nIterations = 0;             // its colour index
  int m_nMaxIterReached = 0;  // highest colour index of the run, for the status line
  std::unique_ptr<CWorkerPool> m_pWorkers;  // made at the first render
  std::shared_ptr<CUnitJob> m_pUnitInFlight;  // units the workers compute between steps
  std::shared_ptr<CUnitJob> m_pUnitsDone;     // computed units, committed one per step
  std::shared_ptr<CUnitJob> m_pSpareUnit;     // the last units' job, for its buffers
  int m_nUnitsPerJob = 1;                     // units each job in flight takes
  std::chrono::steady_clock::time_point m_jobStarted;  // when the job in flight began

  CPlovenarDoc& m_doc;
  CPlatform& m_platform;
  CAppValues& m_app;
  std::vector<double> m_planeX, m_planeY;  // PlaneX and PlaneY of every column and row
  double m_tableWindow[4] = {};             // the window they were made for
  CSize m_lastOffset;           // the picture's offset in the window at the last paint
  std::string m_strStatusText;  // the text last formatted for the status line
};
