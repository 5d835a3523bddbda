#include "batch/batch_render.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "base/atomic_file_writer.h"
#include "base/regular_file.h"
#include "base/usable_cpus.h"
#include "batch/batch_options.h"
#include "batch/batch_picture.h"
#include "batch/file_checks.h"
#include "batch/finished_output.h"
#include "batch/poster_join.h"
#include "persist/magnification_range.h"
#include "persist/parameter_file.h"
#include "persist/text_fields.h"
#include "persist/text_file.h"
#include "view/automatic_limit.h"
#include "plane/deep_place.h"
#include "plane/picture_band.h"
#include "compute/formula_library.h"
#include "compute/render_pool.h"
#include "view/render_estimate.h"

namespace {

// What a pass said, in the command line's words.
std::string Explain(const CPassNote& note, const CBatchPicture& picture) {
  const CParameterSet& p = picture.Params();
  switch (note.kind) {
    case CPassNote::EKind::Message:
      return note.strText;
    case CPassNote::EKind::FdError:
      return "FD Error: line 40 (fractal-dimension variant) is " + std::to_string(p.m_nFdVariant) +
             "; filter " + std::to_string(p.m_nFilter) +
             " needs a variant from 1 to 10, so its pixels take their iteration count";
    case CPassNote::EKind::Fault:
      if (note.fault.kind == ERenderFault::NoPicture) {
        return "a picture of " + std::to_string(picture.Size().cx) + "x" +
               std::to_string(picture.Size().cy) + " cannot be made: not enough memory";
      }
      return WindowMessageOf(note.fault);
  }
  return {};
}

// One run: the picture's passes driven to their end, step by step.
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
  // Reports a file's message as an error; true when there was one.
  bool Failed(const std::string& message) {
    if (message.empty()) return false;
    Error(message);
    return true;
  }
  // A render or kernel pass driven to its end: messages are warnings when it finished, and
  // errors when it was stopped.
  bool Drive(CBatchPicture& picture, const char* what);
  bool Load(CBatchPicture& picture, const CBatchOptions& o);
  bool CheckFiles(const CBatchOptions& o, const std::string& output, bool bCompanion);
  bool Save(CBatchPicture& picture, const std::string& output, bool bCompanion);

  // --auto-limit: the frame's limit from the last frame's counts and magnification.
  void FollowLimit(CBatchPicture& picture);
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
  // The frames of a sequence share the end view's centre: each takes over the reference
  // orbits of the one before where their precision is the same (the same orbits).
  std::shared_ptr<const CDeepRender> m_pDeepReferences;
};

bool CBatchRun::Drive(CBatchPicture& picture, const char* what) {
  int lastShown = -1;
  while (picture.Running()) {
    picture.Step();
    if (!m_bProgress) continue;
    const int percent = picture.PercentDone();
    if (percent == lastShown) continue;
    lastShown = percent;
    const int bar = percent * 30 / 100;
    m_err << "\r" << what << " [" << std::string(bar, '#') << std::string(30 - bar, ' ')
          << "] " << percent << "%" << SequenceText(percent) << "\x1b[K" << std::flush;
  }
  if (m_bProgress) m_err << "\n";
  const std::vector<CPassNote> notes = picture.TakeNotes();
  if (!picture.Finished()) {
    if (notes.empty()) Error(std::string(what) + " stopped before its end");
    for (const CPassNote& note : notes) Error(Explain(note, picture));
    return false;
  }
  for (const CPassNote& note : notes) {
    m_err << "plovenar: warning: " << Explain(note, picture) << "\n";
  }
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

bool CBatchRun::Load(CBatchPicture& picture, const CBatchOptions& o) {
  // As File Open: the picture, and the parameter file beside it.
  if (!o.strPicture.empty()) return !Failed(picture.OpenPicture(o.strPicture));
  // As "Load Parameters" in a window of this size, then "Load Colors"; the render makes
  // the picture.
  if (o.nTiles > 0) {
    picture.SetSize({o.nWidth, CPictureBand::RowsOf(o.nTile, o.nTiles, o.nHeight)},
                    CPictureBand::Of(o.nTile, o.nTiles, o.nHeight));
  } else {
    picture.SetSize({o.nWidth, o.nHeight});
  }
  if (Failed(picture.LoadParameters(o.strParams))) return false;
  CParameterSet& p = picture.Params();
  if (!o.strCenterRe.empty() || !o.strMagnification.empty()) {
    // Over the file's place: what is not given stays as the file has it.
    const CDeepFrame place = DeepFrameOf(p);
    SetDeepPlace(p, o.strCenterRe.empty() ? place.re : o.strCenterRe,
                 o.strCenterIm.empty() ? place.im : o.strCenterIm,
                 o.strMagnification.empty() ? place.magnification : o.strMagnification);
    picture.ComputeWindow();
  }
  if (o.nLimit > 0) p.m_nMaxIter = o.nLimit;
  const std::string problem = ParameterSetProblem(p);
  if (!problem.empty()) return !Error(o.strParams + " " + problem);
  return o.strColors.empty() || !Failed(picture.LoadColors(o.strColors));
}

// As "Save As": the picture and its parameter file together, or the picture alone when
// that file is the parameter file rendered, which stays as it is.
bool CBatchRun::Save(CBatchPicture& picture, const std::string& output, bool bCompanion) {
  if (picture.Save(output, bCompanion)) return true;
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

  // The command line waits for its render anyway: its own thread computes with the
  // workers, and --threads counts it. A step commits several units: fewer hand-overs to
  // the workers, and progress still moves often.
  CRenderPool pool((o.nThreads > 0 ? o.nThreads : UsableCpus()) - 1);
  CFormulaLibrary library;
  if (library.Load() != CFormulaLibrary::EStatus::Loaded) {
    return Error("cannot load " + std::string(kFormulaLibraryFile) + " from " +
                 CFormulaLibrary::ProgramDirectory() + ": " + library.ErrorText());
  }
  CBatchPicture picture(pool, library, 8);
  if (!Load(picture, o)) return 1;
  if (o.bSkipExisting) {
    picture.ComputeWindow();  // as the render will: the file's window lines may round apart
    if (OutputComplete(output, OutputSize(o), picture.ParameterFileText())) return 0;
  }
  picture.TakeDeepReferences(m_pDeepReferences);
  if (m_sequence && m_sequence->bAutoLimit) FollowLimit(picture);
  if (o.strPicture.empty()) {
    picture.StartRender();
    if (!Drive(picture, what.c_str())) return 1;
  }
  if (m_sequence) m_sequence->counts = picture.LimitCounts();
  m_pDeepReferences = picture.DeepReferences();
  // Only the reference orbits from 0 serve the next frame.
  if (m_pDeepReferences) m_pDeepReferences->DropOwnReferences();

  bool bTraceContour = false;  // from --contour on, for the operators that follow
  for (const CBatchStep& step : o.steps) {
    if (step.kind == CBatchStep::EKind::Contour) {
      bTraceContour = true;
      continue;
    }
    picture.StartKernelPass(KernelPreset(step.preset).weights, bTraceContour, false);
    if (!Drive(picture, KernelPreset(step.preset).title)) return 1;
  }
  if (o.bAntiAlias) {
    picture.StartKernelPass(KernelPreset(EKernelPreset::Blur).weights, false, true);
    if (!Drive(picture, "anti-alias")) return 1;
  }
  return Save(picture, output, bCompanion) ? 0 : 1;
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
    CRenderPool pool(0);
    CFormulaLibrary library;  // not loaded: nothing renders here
    CBatchPicture picture(pool, library, 1);
    picture.SetSize({o.nWidth, o.nHeight});
    if (Failed(picture.LoadParameters(end.strParams))) return 1;
    place = DeepFrameOf(picture.Params());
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

void CBatchRun::FollowLimit(CBatchPicture& picture) {
  CSequence& q = *m_sequence;
  CParameterSet& p = picture.Params();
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
