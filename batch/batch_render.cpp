#include "batch/batch_render.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "base/atomic_file_writer.h"
#include "base/regular_file.h"
#include "base/usable_cpus.h"
#include "batch/batch_options.h"
#include "batch/console_platform.h"
#include "batch/file_checks.h"
#include "batch/finished_output.h"
#include "batch/poster_join.h"
#include "persist/magnification_range.h"
#include "persist/parameter_file.h"
#include "persist/plovenar_doc.h"
#include "persist/text_fields.h"
#include "persist/text_file.h"
#include "view/automatic_limit.h"
#include "plane/deep_place.h"
#include "plane/picture_band.h"
#include "view/plovenar_view.h"
#include "view/render_estimate.h"

namespace {

// What a message of the window means on the command line.
std::string Explain(const std::string& message, const CPlovenarView& view) {
  const CParameterSet& p = view.Params();
  if (message == "Error Creating DIB") {
    return "a picture of " + std::to_string(view.ImageSize().cx) + "x" +
           std::to_string(view.ImageSize().cy) + " cannot be made: not enough memory";
  }
  if (message == "FD Error") {
    return "FD Error: line 40 (fractal-dimension variant) is " + std::to_string(p.m_nFdVariant) +
           "; filter " + std::to_string(p.m_nFilter) +
           " needs a variant from 1 to 10, so its pixels take their iteration count";
  }
  return message;
}

// One run: the render loop driven to its end, as idle ticks would drive it.
class CBatchRun {
 public:
  CBatchRun(std::ostream& err, bool bProgress) : m_err(err), m_bProgress(bProgress) {}

  // One picture: a parameter file rendered (whole or one band), or a picture opened.
  int Run(const CBatchOptions& o, const std::string& what = "render");
  // Frames of a zoom sequence, one after the other.
  int RunSequence(const CBatchOptions& o);

 private:
  int Error(const std::string& text) {
    m_err << "plovenar: " << text << "\n";
    return 1;
  }
  // Reports the messages shown as errors; true when there were any or the step failed.
  bool Failed(bool bOk, const CPlovenarView& view) {
    for (const std::string& message : m_platform.m_messages) Error(Explain(message, view));
    const bool bFailed = !bOk || !m_platform.m_messages.empty();
    m_platform.m_messages.clear();
    return bFailed;
  }
  // A render or kernel pass driven to its end: messages are warnings when it finished, and
  // errors when it was stopped.
  bool Drive(CPlovenarView& view, const char* what);
  bool Load(CPlovenarView& view, const CBatchOptions& o);
  bool CheckFiles(const CBatchOptions& o, const std::string& output, bool bCompanion);
  bool Save(CPlovenarView& view, const std::string& output, bool bCompanion);

  // --auto-limit: the frame's limit from the last frame's counts and magnification.
  void FollowLimit(CPlovenarView& view);
  // " · sequence 12 s, about 3 min left for 40 frames" while a sequence runs, its present
  // frame nPercent done; empty otherwise.
  std::string SequenceText(int nPercent) const;

  std::ostream& m_err;
  bool m_bProgress;
  // A zoom sequence: its frames, those done in this run and when the run began; the
  // automatic limit's state from frame to frame.
  struct CSequence {
    int nFrames = 0, nDone = 0;
    std::chrono::steady_clock::time_point start;
    double dLastFrame = 0;  // seconds the last frame took
    bool bAutoLimit = false;
    CLimitCounts counts;  // the last frame's
    int nLimit = 0, nFloor = 0;
    double dLog2 = 0;
  };
  std::optional<CSequence> m_sequence;
  CConsolePlatform m_platform;
  // The frames of a sequence share the end view's centre: each takes over the reference
  // orbits of the one before where their precision is the same (the same orbits).
  std::shared_ptr<const CDeepRender> m_pDeepReferences;
};

// The share of the render done, in percent.
int PercentDone(const CPlovenarView& view) {
  const CRenderProgress& progress = view.Progress();
  const int total = progress.Plan().Units();
  return total > 0 ? progress.UnitsCommitted() * 100 / total : 100;
}

bool CBatchRun::Drive(CPlovenarView& view, const char* what) {
  int lastShown = -1;
  while (view.IsRendering()) {
    view.OnUpdate(kTickHint);
    if (!m_bProgress) continue;
    const int percent = PercentDone(view);
    if (percent == lastShown) continue;
    lastShown = percent;
    const int bar = percent * 30 / 100;
    m_err << "\r" << what << " [" << std::string(bar, '#') << std::string(30 - bar, ' ')
          << "] " << percent << "%" << SequenceText(percent) << "\x1b[K" << std::flush;
  }
  if (m_bProgress) m_err << "\n";
  if (!view.RenderFinished()) {
    if (m_platform.m_messages.empty()) Error(std::string(what) + " stopped before its end");
    return !Failed(false, view);
  }
  for (const std::string& message : m_platform.m_messages) {
    m_err << "plovenar: warning: " << Explain(message, view) << "\n";
  }
  m_platform.m_messages.clear();
  return true;
}

// The inputs exist and are what they claim, and no output would replace one of them.
bool CBatchRun::CheckFiles(const CBatchOptions& o, const std::string& output, bool bCompanion) {
  std::vector<std::string> inputs;
  for (const std::string* p : {&o.strParams, &o.strColors, &o.strPicture}) {
    if (!p->empty()) inputs.push_back(*p);
  }
  for (const std::string& input : inputs) {
    const std::string why = RegularFileProblem(input);
    if (!why.empty()) return !Error("cannot read " + input + ": " + why);
  }
  // A picture given as the parameter file is the likely mistake: say so first.
  for (const auto& [path, kind] : {std::pair{&o.strParams, "parameter"}, {&o.strColors, "color"}}) {
    std::string text;
    if (path->empty() || !ReadTextFile(*path, text)) continue;
    const std::string refusal = SettingsFileRefusal(*path, kind, text);
    if (!refusal.empty()) return !Error(refusal);
  }
  // An opened picture's parameter file is read too.
  if (!o.strPicture.empty()) inputs.push_back(CompanionPath(o.strPicture, "plv"));
  std::vector<std::string> outputs{output};
  if (bCompanion) outputs.push_back(CompanionPath(output, "plv"));
  for (const std::string& out : outputs) {
    for (const std::string& input : inputs) {
      if (SameFile(out, input)) {
        return !Error("will not replace the input " + input + " with the output " + out +
                      (out == output ? "" : " (the parameter file of " + output + ")"));
      }
    }
    const std::string why = WriteProblem(out);
    if (!why.empty()) return !Error("cannot write " + out + ": " + why);
  }
  return true;
}

// The picture's size: the band's of a tile, halved by anti-aliasing.
CSize OutputSize(const CBatchOptions& o) {
  CSize size{o.nWidth, o.nHeight};
  if (o.nTiles > 0) size.cy = CPictureBand::RowsOf(o.nTile, o.nTiles, o.nHeight);
  if (o.bAntiAlias) size = {size.cx / 2, size.cy / 2};
  return size;
}

bool CBatchRun::Load(CPlovenarView& view, const CBatchOptions& o) {
  if (!o.strPicture.empty()) {
    // As File Open: the picture, then the view's start-up reads its parameter file.
    if (Failed(view.GetDocument().OpenDocument(o.strPicture), view)) return false;
    view.OnInitialUpdate();
    return !Failed(true, view);
  }
  // As "Load Parameters" in a window of this size, then "Load Colors"; the render makes
  // the picture.
  if (o.nTiles > 0) {
    view.GetDocument().SetImageSize({o.nWidth, CPictureBand::RowsOf(o.nTile, o.nTiles, o.nHeight)});
    view.SetBand(CPictureBand::Of(o.nTile, o.nTiles, o.nHeight));
  } else {
    view.GetDocument().SetImageSize({o.nWidth, o.nHeight});
  }
  if (Failed(view.LoadParametersFrom(o.strParams), view)) return false;
  if (!o.strCenterRe.empty() || !o.strMagnification.empty()) {
    // Over the file's place: what is not given stays as the file has it.
    CParameterSet& p = view.Params();
    const CDeepFrame place = DeepFrameOf(p);
    SetDeepPlace(p, o.strCenterRe.empty() ? place.re : o.strCenterRe,
                 o.strCenterIm.empty() ? place.im : o.strCenterIm,
                 o.strMagnification.empty() ? place.magnification : o.strMagnification);
    view.ComputeWindow();
  }
  if (o.nLimit > 0) view.Params().m_nMaxIter = o.nLimit;
  const std::string problem = ParameterSetProblem(view.Params());
  if (!problem.empty()) return !Error(o.strParams + " " + problem);
  return o.strColors.empty() || !Failed(view.LoadColorsFrom(o.strColors), view);
}

// As "Save As": the picture and its parameter file together, or the picture alone when
// that file is the parameter file rendered, which stays as it is.
bool CBatchRun::Save(CPlovenarView& view, const std::string& output, bool bCompanion) {
  const bool bOk = bCompanion ? view.SavePicture(output) : view.GetDocument().SaveDocument(output);
  if (bOk) return true;
  m_platform.m_messages.clear();  // the window's words; the command line says more
  const CWriteFailure& failure = LastWriteFailure();
  return !Error("cannot write " + (failure.strPath.empty() ? output : failure.strPath) + ": " +
                (failure.strReason.empty() ? "the picture cannot be encoded" : failure.strReason));
}

int CBatchRun::Run(const CBatchOptions& o, const std::string& what) {
  std::string output = o.strOutput;
  bool bCompanion = true;
  if (output.empty()) {
    output = CompanionPath(o.strParams, "bmp");
    bCompanion = !SameFile(CompanionPath(output, "plv"), o.strParams);
  }
  if (!CheckFiles(o, output, bCompanion)) return 1;

  CAppValues app;
  app.g_nDefaultWidth = o.nWidth;
  app.g_nDefaultHeight = o.nHeight;
  app.g_bKeepPlanes = false;  // nothing here recolours the picture
  app.g_nUnitsPerStep = 8;    // fewer hand-overs to the workers; progress still moves often
  // The command line waits for its render anyway: its own thread computes with the
  // workers, and --threads counts it.
  CRenderPool pool((o.nThreads > 0 ? o.nThreads : UsableCpus()) - 1);
  CPlovenarDoc doc(m_platform);
  CPlovenarView view(doc, m_platform, app, pool);
  if (view.FormulaLibrary().Status() != CFormulaLibrary::EStatus::Loaded) {
    return Error("cannot load " + std::string(kFormulaLibraryFile) + " from " +
                 CFormulaLibrary::ProgramDirectory() + ": " + view.FormulaLibrary().ErrorText());
  }
  if (!Load(view, o)) return 1;
  if (o.bSkipExisting) {
    view.ComputeWindow();  // as the render will: the file's window lines may round apart
    if (OutputComplete(output, OutputSize(o), view.ParameterFileText())) return 0;
  }
  view.TakeDeepReferences(m_pDeepReferences);
  if (m_sequence && m_sequence->bAutoLimit) FollowLimit(view);
  if (o.strPicture.empty() && !Drive(view, what.c_str())) return 1;
  if (m_sequence) m_sequence->counts = view.LimitCounts();
  m_pDeepReferences = view.DeepReferences();
  // Only the reference orbits from 0 serve the next frame.
  if (m_pDeepReferences) m_pDeepReferences->DropOwnReferences();

  for (const CBatchStep& step : o.steps) {
    if (step.kind == CBatchStep::EKind::Contour) {
      view.SetTraceContour(true);
      continue;
    }
    view.KernelDlg().m_weights = KernelPreset(step.preset).weights;
    view.OnKernelApply();
    if (!Drive(view, KernelPreset(step.preset).title)) return 1;
  }
  if (o.bAntiAlias) {
    view.OnAntiAlias();
    if (!Drive(view, "anti-alias")) return 1;
  }
  return Save(view, output, bCompanion) ? 0 : 1;
}

int CBatchRun::RunSequence(const CBatchOptions& o) {
  // The end view's place: the parameter file's as a window reads it, under --center and
  // --magnification.
  CDeepFrame place;
  {
    CBatchOptions end = o;
    end.strParams = o.strSequenceEnd;
    if (!CheckFiles(end, FramePath(o.strOutput, o.nRangeFirst > 0 ? o.nRangeFirst : 1), true)) {
      return 1;
    }
    CAppValues app;
    CRenderPool pool(0);
    CPlovenarDoc doc(m_platform);
    CPlovenarView view(doc, m_platform, app, pool);
    doc.SetImageSize({o.nWidth, o.nHeight});
    if (Failed(view.LoadParametersFrom(end.strParams), view)) return 1;
    place = DeepFrameOf(view.Params());
  }
  if (!o.strCenterRe.empty()) place.re = o.strCenterRe, place.im = o.strCenterIm;
  if (!o.strMagnification.empty()) place.magnification = o.strMagnification;
  const std::string start = o.strStartMagnification.empty() ? "1" : o.strStartMagnification;
  // The sequence's extremes must be places a picture can have.
  for (const int k : {1, o.nFrames}) {
    const std::string m =
        ZoomMagnification(place.magnification, o.nFrames, k, o.strZoomPerFrame, start);
    if (!IsMagnificationInRange(m)) {
      m_err << "plovenar: frame " << k << " would have the magnification " << m
            << ", beyond what a picture can have (" << MagnificationRangeText()
            << ")\nTry 'plovenar --help'.\n";
      return 2;
    }
  }
  const int first = o.nRangeFirst > 0 ? o.nRangeFirst : 1;
  const int last = o.nRangeLast > 0 ? o.nRangeLast : o.nFrames;
  m_sequence.emplace();
  m_sequence->nFrames = last - first + 1;
  m_sequence->start = std::chrono::steady_clock::now();
  m_sequence->bAutoLimit = o.bAutoLimit;
  for (int k = first; k <= last; ++k) {
    const auto frameStart = std::chrono::steady_clock::now();
    CBatchOptions frame = o;
    frame.strSequenceEnd.clear();
    frame.strParams = o.strSequenceEnd;
    frame.strCenterRe = place.re;
    frame.strCenterIm = place.im;
    frame.strMagnification =
        ZoomMagnification(place.magnification, o.nFrames, k, o.strZoomPerFrame, start);
    frame.strOutput = FramePath(o.strOutput, k);
    const int code =
        Run(frame, "frame " + std::to_string(k) + " of " + std::to_string(o.nFrames));
    if (code != 0) return code;
    ++m_sequence->nDone;
    m_sequence->dLastFrame =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
  }
  return 0;
}

void CBatchRun::FollowLimit(CPlovenarView& view) {
  CSequence& q = *m_sequence;
  CParameterSet& p = view.Params();
  const double dLog2 = Log2Magnification(p);
  if (q.nFloor == 0) {
    q.nFloor = p.m_nMaxIter;  // the first frame's: the file's, or --limit
  } else if (p.m_nFilter == 0) {
    CLimitStep step;
    step.last = q.counts;
    step.nLimit = q.nLimit;
    step.nFloor = q.nFloor;
    step.dLog2From = q.dLog2;
    step.dLog2To = dLog2;
    p.m_nMaxIter = AutomaticLimit(step);
  }
  q.nLimit = p.m_nMaxIter;
  q.dLog2 = dLog2;
}

// The rest of the sequence at the pace of its last frame: deeper frames cost no less.
std::string CBatchRun::SequenceText(int nPercent) const {
  if (!m_sequence || m_sequence->nFrames < 2) return {};
  const CSequence& q = *m_sequence;
  const double dElapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - q.start).count();
  std::string text = " \u00b7 sequence " + DurationText(dElapsed);
  if (q.nDone > 0) {
    const int nLeft = q.nFrames - q.nDone;
    const double dFramesLeft = nLeft - std::clamp(nPercent, 0, 100) / 100.0;
    text += ", about " + DurationText(q.dLastFrame * dFramesLeft) + " left for " +
            std::to_string(nLeft) + (nLeft == 1 ? " frame" : " frames");
  }
  return text;
}

}  // namespace

int RunBatchRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool bProgress) {
  CBatchOptions options;
  if (const auto error = ParseBatchOptions(args, options)) {
    err << "plovenar: " << *error << "\n" << "Try 'plovenar --help'.\n";
    return 2;
  }
  if (options.bHelp) {
    out << BatchUsage();
    return 0;
  }
  if (options.bVersion) {
    out << VersionText();
    return 0;
  }
  if (options.bJoin) return RunJoin(options, err);
  if (!options.strSequenceEnd.empty()) return CBatchRun(err, bProgress).RunSequence(options);
  return CBatchRun(err, bProgress).Run(options);
}
