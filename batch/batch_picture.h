// CBatchPicture: one picture of the command line, without any window: its parameter set,
// the picture itself, and its renders and kernel passes driven by a CRenderDriver. It reads
// and writes the files as a window does; what a window would show in a message box comes
// back as a value for the command line to report.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "image/image_buffer.h"
#include "image/kernel.h"
#include "persist/parameter_set.h"
#include "compute/formula_library.h"
#include "compute/limit_counts.h"
#include "plane/picture_band.h"
#include "compute/render_driver.h"

// Something a render or a kernel pass had to say, in the order it said it.
struct CPassNote {
  enum class EKind { Message, Fault, FdError };
  EKind kind = EKind::Message;
  std::string strText;  // a Message's words
  CRenderFault fault;   // a Fault's
};

class CBatchPicture : private CRenderSink {
 public:
  // The picture renders at size (a band's rows of the whole picture, when band is one);
  // a waiting step commits up to nUnitsPerStep units.
  CBatchPicture(CRenderPool& pool, const CFormulaLibrary& library, int nUnitsPerStep);
  ~CBatchPicture() override;

  void SetSize(CSize size, const CPictureBand& band = {});
  CSize Size() const { return m_size; }
  const CImageBuffer& Picture() const { return m_picture; }

  // The files, read as a window reads them: "" or the message a window would show.
  std::string LoadParameters(const std::string& path);
  std::string LoadColors(const std::string& path);
  // A picture and the parameter file beside it, as a window opens them.
  std::string OpenPicture(const std::string& path);

  // The set; after a change of its place, ComputeWindow writes the window it gives.
  CParameterSet& Params() { return m_params; }
  const CParameterSet& Params() const { return m_params; }
  void ComputeWindow();
  // The parameter file that goes with the picture.
  std::string ParameterFileText() const;

  // The deep reference orbits the next render may take over, and the last render's.
  void TakeDeepReferences(std::shared_ptr<const CDeepRender> deep) { m_pLastDeep = std::move(deep); }
  std::shared_ptr<const CDeepRender> DeepReferences() const { return m_pLastDeep; }
  // The limit counts of the last render that counted any pixel.
  const CLimitCounts& LimitCounts() const { return m_limitCounts; }

  // A pass: the set rendered, or the picture filtered with kernel (halved afterwards for
  // bHalve). Step until Running() is false; Finished() tells whether it ran to its end.
  void StartRender();
  void StartKernelPass(const CKernel& kernel, bool bTraceContour, bool bHalve);
  void Step();
  bool Running() const { return m_bRunning; }
  bool Finished() const { return m_bFinished; }
  int PercentDone() const;
  // What the passes said since the last call.
  std::vector<CPassNote> TakeNotes() { return std::move(m_notes); }

  // As Save As: the picture and its parameter file together (bCompanion), or the picture
  // alone. False when it could not be written (LastWriteFailure says where and why).
  bool Save(const std::string& path, bool bCompanion);

 private:
  enum class EPass { Fractal, Kernel };

  std::string ReadParameterLines(const std::vector<std::string>& lines, const std::string& name);
  bool SetUpRender();
  bool SetUpKernelPass();
  void Complete();
  void HalfSizeReduce();
  void Say(std::string text) { m_notes.push_back({CPassNote::EKind::Message, std::move(text), {}}); }

  // CRenderSink
  bool RenderRunning() const override { return m_bRunning; }
  CRenderFault Install(CRenderJob& job) override;
  bool Recipes(std::shared_ptr<const CPixelRecipe>& recipe,
               std::shared_ptr<const CKernelRecipe>& kernel) override;
  bool Target(CUnitTarget& target) override;
  void Committed(const CUnitSummary& summary, bool bFits) override;

  CRenderPool& m_pool;
  const CFormulaLibrary& m_library;
  int m_nUnitsPerStep;
  CRenderDriver m_driver;

  CParameterSet m_params;
  CComplex m_juliaSeed;
  bool m_bNewViewOnZoom = true;  // line 38, as the last file read had it
  CSize m_size{1, 1};
  CPictureBand m_band;
  CImageBuffer m_picture;

  // The pass under way.
  EPass m_pass = EPass::Fractal;
  CUnitPlan m_plan;
  bool m_bStarted = false;  // set up already
  bool m_bRunning = false;
  bool m_bFinished = false;
  bool m_bHalveAfter = false;
  CKernel m_kernel{};
  bool m_bTraceContour = false;
  bool m_bOrbitStats = false;
  int m_nOrbitArraySize = 0;
  CEngineSettings m_engineSettings;
  bool m_bFdErrorSaid = false;
  CLimitCounts m_renderCounts, m_limitCounts;
  std::shared_ptr<const CPixelRecipe> m_pRecipe;
  std::shared_ptr<const CPlaneTables> m_pTables;
  std::shared_ptr<const CGradientTable> m_pGradientTable;
  std::shared_ptr<CDeepRender> m_pDeep;
  std::shared_ptr<const CDeepRender> m_pLastDeep;
  std::vector<CPassNote> m_notes;
};
