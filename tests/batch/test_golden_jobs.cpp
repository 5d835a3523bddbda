// A table of jobs whose every outcome is pinned: picture, planes, captions, status texts,
// messages and parameter file, by digest, against tests/batch/golden_jobs.txt. The
// digests were recorded from the program before its render code was reshaped; any change
// of a byte anywhere in these jobs fails here and names the job and what differs.
//
// PLOVENAR_WRITE_GOLDEN=1 writes the file anew from this build instead of comparing.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "batch/batch_render.h"
#include "persist/text_file.h"
#include "compute/render_pool.h"
#include "session/command_catalogue.h"
#include "support/view_fixture.h"
#include "support/view_seam.h"

namespace {

namespace fs = std::filesystem;

// ---- Digests

std::string Hex(std::uint64_t h) {
  // Sixteen hex digits and the closing zero need 17 bytes, so 20 is enough. The cast makes the
  // argument match %llx whatever type std::uint64_t is on the platform.
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// Each byte is xored in before the multiplication, so the order of the bytes counts as well as
// their values; the product wraps modulo 2^64. With n = 0 the loop never touches data and the
// result is the start value in hex. Changing a constant or the order of the two steps would change
// the digests of all non-empty input in the golden file.
std::string Digest(const void* data, std::size_t n) {
  std::uint64_t h = 1469598103934665603ull;
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return Hex(h);
}

std::string Digest(const std::string& s) { return Digest(s.data(), s.size()); }

// The newline after each item keeps the borders between items in the digest: {"ab", "c"} gives
// "ab\nc\n" and {"a", "bc"} gives "a\nbc\n", which would be the same text without it.
std::string Joined(const std::vector<std::string>& items) {
  std::string all;
  for (const std::string& item : items) all += item + "\n";
  return all;
}

// What a job left, part by part ("picture", "captions", …), each a short text.
using CRecord = std::map<std::string, std::string>;

// ---- How the jobs reach a view: the only part that follows the view's interface.

bool Rendering(const CPlovenarView& v) { return v.IsRendering(); }
const CPixelPlanes& PlanesOf(const CPlovenarView& v) { return v.Planes(); }
// One tick is one step of the view and need not finish a render, so callers that want a finished
// picture loop through RenderToEnd.
void Tick(CPlovenarView& v) { v.OnUpdate(kTickHint); }
// The mouse drags a selection over a picture shown at the top left of a client area, and
// the window is painted.
void Select(CPlovenarView& v, CRect r, CSize client) {
  v.OnSelectionDragged(r, client, CSize{0, 0});
  v.OnPaint(client, CSize{0, 0});
}
void TurnOffNewViewOnZoom(CPlovenarView& v) {
  // The command is used as a switch that flips the setting, so it is sent only while the setting
  // is on. Sent without the test, it could turn the setting on instead.
  if (v.NewViewOnZoom()) v.OnNewViewOnZoom();
}
// What the platform's queue delivers to the view.
void DeliverPostedCommands(CFakePlatform& platform, CPlovenarView& v) {
  // The command is copied out and taken off the queue before it runs, so a command that posts
  // another one while running just lengthens this loop. The function returns once the queue is
  // empty, and the commands run in the order they were posted.
  while (!platform.m_postedCommands.empty()) {
    const int command = platform.m_postedCommands.front();
    platform.m_postedCommands.erase(platform.m_postedCommands.begin());
    RunViewCommand(command, v);
  }
}

// One environment: shared values with their fixed-name files in a folder of their own,
// and the pool of workers.
class CGoldenRun {
 public:
  // The three file names are fixed, so two runs given the same folder share these files; each job
  // gets a folder of its own from the test. The paths and the stepping mode are set before Open
  // can build a view that is handed m_app.
  explicit CGoldenRun(const fs::path& dir, bool bStepsInFlight = false, int nThreads = 2)
      : m_pool(nThreads) {
    m_app.g_strTransferFile = (dir / "Gorvel.tmp").string();
    m_app.g_strSessionParams = (dir / "Gorvel.plv").string();
    m_app.g_strSessionColors = (dir / "Gorvel.clr").string();
    m_app.g_bStepsInFlight = bStepsInFlight;
  }

  // Members are destroyed in reverse order, so the view goes first, then the document it was built
  // on, then the platform both were given. Keep this order when adding a member.
  struct CWindow {
    CFakePlatform platform;
    std::unique_ptr<CPlovenarDoc> doc;
    std::unique_ptr<CPlovenarView> view;
    const CImageBuffer& Picture() const { return doc->Picture(); }
  };

  // The reference returned stays good while more windows are opened, because m_windows holds
  // pointers and its growth moves only those. The interleaved and spawn jobs rely on this: they
  // keep using one window after opening a second.
  CWindow& Open(int w, int h) {
    // The default size belongs to the whole run, not to one window, so a later Open changes it for
    // the windows already there too. It is set before the document and the view are made.
    m_app.g_nDefaultWidth = w;
    m_app.g_nDefaultHeight = h;
    auto window = std::make_unique<CWindow>();
    window->doc = std::make_unique<CPlovenarDoc>(window->platform);
    window->doc->SetImageSize({w, h});
    window->view = std::make_unique<CPlovenarView>(*window->doc, window->platform, m_app, m_pool);
    m_windows.push_back(std::move(window));
    return *m_windows.back();
  }

  // Steps until the render is done; a step that finds the workers busy waits for them.
  static void RenderToEnd(CWindow& w) {
    // The loop ends as soon as either condition turns false, so calling this on a view that is not
    // rendering does nothing.
    while (w.view->NeedsTicks() && Rendering(*w.view)) {
      // Yielding lets the workers have the processor; the tick that follows is sent in either
      // case, and the loop comes back here while the workers are still busy.
      if (w.view->WaitingForWorkers()) std::this_thread::yield();
      Tick(*w.view);
    }
  }
  // Steps until n more units have been committed (counted by their captions).
  static void CommitUnits(CWindow& w, std::size_t n) {
    // The target is counted from the captions already there: with 3 captions and n = 7 it is 10.
    // If the render ends first, the loop stops with fewer, so a job that wants an unfinished
    // picture must pick n well below the number of units.
    const std::size_t target = w.platform.m_captions.size() + n;
    while (w.platform.m_captions.size() < target && Rendering(*w.view)) {
      if (w.view->WaitingForWorkers()) std::this_thread::yield();
      Tick(*w.view);
    }
  }

  CAppValues m_app;
  CRenderPool m_pool;
  std::vector<std::unique_ptr<CWindow>> m_windows;
};

// Nothing here empties the platform's lists, so a later record of the same window covers its
// earlier captions, status texts and messages as well. Adding a step in the middle of a job can
// therefore change the records after it.
CRecord Record(CGoldenRun::CWindow& w) {
  CRecord r;
  const CImageBuffer& dib = w.Picture();
  const CSize size = dib.GetSize();
  // The size stands in plain text before the digest, so a wrong size can be told from wrong
  // pixels. The digest reads 3 bytes a pixel with no padding between rows, for example 48 x 36 x 3
  // = 5184 bytes. The factors are widened before they are multiplied, and a picture without bits
  // gives "none".
  r["picture"] = std::to_string(size.cx) + "x" + std::to_string(size.cy) + " " +
                 (dib.GetBits() ? Digest(dib.GetBits(), 3 * static_cast<std::size_t>(size.cx) *
                                                            static_cast<std::size_t>(size.cy))
                                : "none");
  const CPixelPlanes& planes = PlanesOf(*w.view);
  // The entries are digested as raw memory, so a change in the layout of CPlaneEntry changes this
  // part even when the values in it stay the same.
  r["planes"] = planes.IsEmpty() ? "none"
                                 : std::to_string(planes.Width()) + "x" +
                                       std::to_string(planes.Height()) + " " +
                                       Digest(planes.Entries(), planes.Count() * sizeof(CPlaneEntry));
  // The last caption is added in plain text, so a failure shows where the render ended and not
  // just that a digest differs. back() is reached only when the list has an item.
  r["captions"] = std::to_string(w.platform.m_captions.size()) + " " +
                  Digest(Joined(w.platform.m_captions)) +
                  (w.platform.m_captions.empty() ? "" : " last=" + w.platform.m_captions.back());
  r["status"] = std::to_string(w.platform.m_statusTexts.size()) + " " +
                Digest(Joined(w.platform.m_statusTexts));
  // Messages are kept readable, each in brackets, and an empty list becomes "none" so that the
  // part always has a value. The text ends up in a file that is read line by line, so it has to
  // stay on one line.
  std::string messages;
  for (const std::string& m : w.platform.m_messages) messages += "[" + m + "]";
  r["messages"] = messages.empty() ? "none" : messages;
  // The text is asked from the view itself, so this part does not depend on a parameter file
  // having been written to the folder.
  r["parameters"] = Digest(w.view->ParameterFileText());
  r["maxiter"] = std::to_string(CViewSeam::MaxIterReached(*w.view));
  return r;
}

// The jobs, each a function of a fresh folder giving named records.
using CJobRecords = std::vector<std::pair<std::string, CRecord>>;
// The name serves as the job's folder and as the start of its keys in the golden file. It must be
// unique and free of spaces, because a line is split at its first two spaces; the same holds for
// the record names a job gives.
struct CJob {
  const char* name;
  std::function<CJobRecords(const fs::path&)> run;
};

// A view of w × h with setUp applied, rendered to its end.
CRecord RenderOne(const fs::path& dir, int w, int h, const std::function<void(CPlovenarView&)>& setUp,
                  bool bInFlight = false) {
  // A new run for each call means that no setting, file path value or worker pool state in memory
  // is carried from one record to the next. The record is returned by value and outlives the run.
  CGoldenRun run(dir, bInFlight);
  CGoldenRun::CWindow& win = run.Open(w, h);
  // setUp runs before the first tick sent here, so parameters it writes straight into the view
  // after a command are in place before the render is stepped.
  setUp(*win.view);
  CGoldenRun::RenderToEnd(win);
  return Record(win);
}

// This only builds the table; nothing is rendered until the test calls run. The order of the
// entries sets the order of the lines when the golden file is written, but the comparison goes by
// key and does not depend on it.
std::vector<CJob> Jobs() {
  std::vector<CJob> jobs;
  // Every formula over its default window.
  jobs.push_back({"formula", [](const fs::path& dir) {
                    CJobRecords out;
                    for (int n = 1; n <= 60; ++n) {
                      // The record name is the bare number, so the line for the picture of formula
                      // 7 begins "formula/7 picture".
                      out.emplace_back(std::to_string(n), RenderOne(dir, 48, 36, [n](CPlovenarView& v) {
                                         v.OnFormula(n);
                                         CViewSeam::Params(v).m_nMaxIter = 100;
                                       }));
                    }
                    return out;
                  }});
  // Every filter, on formula 1 and on a Newton formula.
  jobs.push_back({"filter", [](const fs::path& dir) {
                    CJobRecords out;
                    // Two formulas with filters 0 to 38 give 2 x 39 = 78 records, named such as
                    // "29/14" for formula 29 with filter 14.
                    for (int formula : {1, 29}) {
                      for (int n = 0; n <= 38; ++n) {
                        out.emplace_back(std::to_string(formula) + "/" + std::to_string(n),
                                         RenderOne(dir, 40, 32, [formula, n](CPlovenarView& v) {
                                           v.OnFormula(formula);
                                           CViewSeam::Params(v).m_nMaxIter = 80;
                                           v.OnFilter(n);
                                         }));
                      }
                    }
                    return out;
                  }});
  // The fractal-dimension variants, and a variant outside 1..10 ("FD Error").
  jobs.push_back({"fd-variant", [](const fs::path& dir) {
                    CJobRecords out;
                    for (int filter : {27, 33, 35, 37, 38}) {
                      // Variant 0 is the one outside 1..10. Five filters with 11 variants each
                      // give 55 records.
                      for (int variant = 0; variant <= 10; ++variant) {
                        out.emplace_back(
                            std::to_string(filter) + "/" + std::to_string(variant),
                            RenderOne(dir, 40, 32, [filter, variant](CPlovenarView& v) {
                              v.OnFormula(12);
                              CViewSeam::Params(v).m_nMaxIter = 60;
                              v.OnFilter(filter);
                              v.OnFdVariant(variant);
                            }));
                      }
                    }
                    return out;
                  }});
  // Every colour method, without and with a filter.
  jobs.push_back({"method", [](const fs::path& dir) {
                    CJobRecords out;
                    // Methods 0 to 39 are run twice, which gives 80 records; in "2/15" the filter
                    // comes first and the method second.
                    for (int filter : {0, 2}) {
                      for (int n = 0; n <= 39; ++n) {
                        out.emplace_back(std::to_string(filter) + "/" + std::to_string(n),
                                         RenderOne(dir, 40, 32, [filter, n](CPlovenarView& v) {
                                           v.OnFormula(7);
                                           CViewSeam::Params(v).m_nMaxIter = 90;
                                           v.OnFilter(filter);
                                           v.OnColorMethod(n);
                                         }));
                      }
                    }
                    return out;
                  }});
  // Colour settings: separation off, another order, odd steps and starts.
  jobs.push_back({"colors", [](const fs::path& dir) {
                    CJobRecords out;
                    out.emplace_back("separation-off", RenderOne(dir, 96, 72, [](CPlovenarView& v) {
                                       v.OnFormula(1);
                                       v.OnColorSeparation();
                                     }));
                    out.emplace_back("order-rgb-steps", RenderOne(dir, 96, 72, [](CPlovenarView& v) {
                                       v.OnFormula(5);
                                       // These fields are written directly through the seam, so a
                                       // step of -3 and a start of 300 get in without passing
                                       // through any command of the view.
                                       CViewSeam::Params(v).m_nSeparationOrder = 0;
                                       CViewSeam::Params(v).m_nStepRed = 7;
                                       CViewSeam::Params(v).m_nStepGreen = -3;
                                       CViewSeam::Params(v).m_nStartBlue = 300;
                                       v.OnColorMethod(12);
                                     }));
                    return out;
                  }});
  // Inside out, orientation and Zero Init; Julia fresh, aborted fresh, settled.
  jobs.push_back({"mapping", [](const fs::path& dir) {
                    CJobRecords out;
                    out.emplace_back("inside-out", RenderOne(dir, 120, 90, [](CPlovenarView& v) {
                                       v.OnFormula(3);
                                       v.OnInsideOut();
                                     }));
                    out.emplace_back("orientation", RenderOne(dir, 120, 90, [](CPlovenarView& v) {
                                       v.OnFormula(1);
                                       // The two numbers are the parts of a direction of length 1:
                                       // 0.6 squared plus 0.8 squared is 1. The other pairs given
                                       // to OnOrientation in this job, (0, 1) and (0.8, 0.6), keep
                                       // to the same length.
                                       v.OnOrientation(0.6, -0.8);
                                     }));
                    out.emplace_back("zero-init-inside-out", RenderOne(dir, 120, 90, [](CPlovenarView& v) {
                                       v.OnFormula(14);
                                       v.OnZeroInit();
                                       v.OnInsideOut();
                                       v.OnOrientation(0, 1);
                                     }));
                    // From here on one window carries its state from record to record, so these
                    // steps cannot be reordered or removed one by one without changing the records
                    // that follow.
                    CGoldenRun run(dir);
                    CGoldenRun::CWindow& win = run.Open(160, 120);
                    CPlovenarView& v = *win.view;
                    // With the setting off, the Julia picture is drawn in this same view; the
                    // spawn job covers the case where a new window opens.
                    TurnOffNewViewOnZoom(v);
                    v.OnFormula(1);
                    CGoldenRun::RenderToEnd(win);
                    // The selection is 40 x 30, the same 4:3 shape as the 160 x 120 picture. The
                    // record is taken with no tick after it, so it pins what the drag and the
                    // paint alone leave behind.
                    Select(v, CRect{30, 20, 70, 50}, {160, 120});
                    out.emplace_back("selected", Record(win));
                    // No tick comes between these commands and the Julia request, so the request
                    // reaches a view that has not been stepped since the mapping changed.
                    v.OnInsideOut();
                    v.OnOrientation(0.8, 0.6);
                    v.OnDrawJulia();
                    CGoldenRun::RenderToEnd(win);
                    out.emplace_back("julia-fresh", Record(win));
                    // A second draw of the Julia picture just finished, recorded apart from the
                    // fresh one so that a difference between the two ways of drawing it stays
                    // pinned.
                    v.OnDraw();
                    CGoldenRun::RenderToEnd(win);
                    out.emplace_back("julia-settled", Record(win));
                    v.OnDrawFractal();
                    CGoldenRun::RenderToEnd(win);
                    // This time the client area, 200 x 150, is larger than the picture, and the 40
                    // x 35 selection does not have the picture's shape.
                    Select(v, CRect{100, 60, 140, 95}, {200, 150});
                    v.OnDrawJulia();
                    CGoldenRun::CommitUnits(win, 4);
                    v.OnAbort();
                    // Each OnAbort in these jobs is followed by one tick before the record is
                    // taken, so the record shows the view after the step that comes after the
                    // request.
                    Tick(v);
                    out.emplace_back("julia-aborted", Record(win));
                    v.OnDraw();
                    CGoldenRun::RenderToEnd(win);
                    out.emplace_back("julia-after-abort", Record(win));
                    return out;
                  }});
  // Zoom in place, reset, and the parameters dialog.
  jobs.push_back({"zoom", [](const fs::path& dir) {
                    CJobRecords out;
                    CGoldenRun run(dir);
                    CGoldenRun::CWindow& win = run.Open(200, 150);
                    CPlovenarView& v = *win.view;
                    TurnOffNewViewOnZoom(v);
                    v.OnFormula(1);
                    CGoldenRun::RenderToEnd(win);
                    // The client area is larger than the 200 x 150 picture in both directions
                    // here, while the second zoom below uses a client area of exactly the
                    // picture's size.
                    Select(v, CRect{40, 30, 100, 80}, {260, 210});
                    v.OnZoom();
                    CGoldenRun::RenderToEnd(win);
                    out.emplace_back("zoomed", Record(win));
                    Select(v, CRect{10, 10, 60, 50}, {200, 150});
                    v.OnZoom();
                    CGoldenRun::RenderToEnd(win);
                    out.emplace_back("zoomed-twice", Record(win));
                    // Starting from the view's own values means that just the five fields set
                    // below are changed by hand; the others keep what the two zooms left.
                    CParameterValues values = v.ParameterDialogValues();
                    values.nMaxIter = 300;
                    values.dMagnification = 3.5;
                    values.dCenterX = -0.75;
                    values.dCenterY = 0.1;
                    values.dBailout = 9.7;
                    v.OnParameters(values);
                    CGoldenRun::RenderToEnd(win);
                    out.emplace_back("parameters", Record(win));
                    // The values are read again so that the second request builds on what the view
                    // made of the first one, not on the numbers typed into it.
                    values = v.ParameterDialogValues();
                    values.dJuliaX = -0.4;
                    values.dJuliaY = 0.6;
                    v.OnParameters(values);
                    CGoldenRun::RenderToEnd(win);
                    out.emplace_back("typed-julia", Record(win));
                    v.OnReset();
                    CGoldenRun::RenderToEnd(win);
                    out.emplace_back("reset", Record(win));
                    return out;
                  }});
  // Row mode, and pass mode without planes.
  jobs.push_back({"size", [](const fs::path& dir) {
                    CJobRecords out;
                    out.emplace_back("row-mode", RenderOne(dir, 1028, 1028, [](CPlovenarView& v) {
                                       v.OnFormula(1);
                                       // The low iteration limit keeps a picture of over a million
                                       // pixels quick to render; 1028 x 1028 is 1056784.
                                       CViewSeam::Params(v).m_nMaxIter = 24;
                                     }));
                    out.emplace_back("row-mode-stats", RenderOne(dir, 1032, 1026, [](CPlovenarView& v) {
                                       v.OnFormula(2);
                                       CViewSeam::Params(v).m_nMaxIter = 12;
                                       v.OnFilter(28);
                                     }));
                    // This picture has more pixels than the row-mode one, 1228800 against 1056784,
                    // but is less high. The size is what sets these cases apart, so changing a
                    // side here can turn one case into another.
                    out.emplace_back("pass-without-planes", RenderOne(dir, 1280, 960, [](CPlovenarView& v) {
                                       v.OnFormula(12);
                                       CViewSeam::Params(v).m_nMaxIter = 16;
                                     }));
                    out.emplace_back("narrow", RenderOne(dir, 20, 300, [](CPlovenarView& v) {
                                       v.OnFormula(1);
                                     }));
                    CGoldenRun run(dir);
                    CGoldenRun::CWindow& win = run.Open(320, 240);
                    win.view->OnFormula(1);
                    CGoldenRun::RenderToEnd(win);
                    win.view->OnImageSize(0, 0, 0);
                    CGoldenRun::RenderToEnd(win);
                    out.emplace_back("preset-160", Record(win));
                    // An uneven size is asked for on purpose of the name: 1001 x 7 is expected to
                    // come out as 1000 x 4, each side taken down to a multiple of 4. The size at
                    // the head of the "picture" part pins the result.
                    win.view->OnImageSize(10, 1001, 7);
                    CGoldenRun::RenderToEnd(win);
                    out.emplace_back("custom-1000x4", Record(win));
                    return out;
                  }});
  // Kernel passes, contour tracing, Undo, Auto and anti-aliasing.
  jobs.push_back({"kernel", [](const fs::path& dir) {
                    CJobRecords out;
                    CGoldenRun run(dir);
                    CGoldenRun::CWindow& win = run.Open(160, 120);
                    CPlovenarView& v = *win.view;
                    v.OnFormula(1);
                    CGoldenRun::RenderToEnd(win);
                    const std::pair<const char*, EKernelPreset> presets[] = {
                        {"edge", EKernelPreset::Edge},   {"sharpen", EKernelPreset::Sharpen},
                        {"emboss", EKernelPreset::Emboss}, {"blur", EKernelPreset::Blur},
                        {"average", EKernelPreset::Average}};
                    // The passes run one after another on the same window with no new render of
                    // the formula in between, so the order of the table is part of what is
                    // recorded.
                    for (const auto& [name, preset] : presets) {
                      v.OnKernelPreset(preset);  // opens the dialog with the preset
                      v.OnKernelApply();
                      CGoldenRun::RenderToEnd(win);
                      out.emplace_back(name, Record(win));
                      v.OnKernelPreset(preset);  // closes it again
                    }
                    // The record follows at once with no ticks, so it shows the state at the
                    // moment the undo command returns.
                    v.OnKernelUndo();
                    out.emplace_back("undo", Record(win));
                    // The loop left the dialog closed, so this call opens it with Sharpen. No call
                    // below closes it again, and the contour, Auto and aborted passes all run in
                    // that state.
                    v.OnKernelPreset(EKernelPreset::Sharpen);
                    v.OnTraceContour();
                    CGoldenRun::RenderToEnd(win);
                    out.emplace_back("contour", Record(win));
                    v.OnKernelAuto();
                    CGoldenRun::RenderToEnd(win);
                    // The fake platform only queues what the view posts, so a follow-up pass asked
                    // for by Auto cannot begin until the queue is delivered here.
                    DeliverPostedCommands(win.platform, v);
                    CGoldenRun::RenderToEnd(win);
                    v.OnKernelStop();
                    // Commands still queued when Auto is stopped are delivered as well, so the
                    // record also covers how the view treats one that arrives after the stop.
                    DeliverPostedCommands(win.platform, v);
                    CGoldenRun::RenderToEnd(win);
                    out.emplace_back("auto", Record(win));
                    v.OnKernelApply();
                    CGoldenRun::CommitUnits(win, 3);
                    v.OnAbort();
                    Tick(v);
                    out.emplace_back("aborted-pass", Record(win));
                    // Anti-aliasing starts from the picture the aborted pass left, not from a
                    // finished one.
                    v.OnAntiAlias();
                    CGoldenRun::RenderToEnd(win);
                    out.emplace_back("anti-alias", Record(win));
                    // A second window in the same run, so it shares the pool and the application
                    // values with the first, which is still open.
                    CGoldenRun::CWindow& big = run.Open(1032, 1028);
                    big.view->OnFormula(1);
                    CViewSeam::Params(*big.view).m_nMaxIter = 20;
                    CGoldenRun::RenderToEnd(big);
                    big.view->OnKernelPreset(EKernelPreset::Blur);
                    big.view->OnKernelApply();
                    CGoldenRun::RenderToEnd(big);
                    out.emplace_back("row-mode-blur", Record(big));
                    return out;
                  }});
  // A render aborted and restarted, and one replaced by a new request midway.
  jobs.push_back({"interrupted", [](const fs::path& dir) {
                    CJobRecords out;
                    // Both stepping modes go through the same steps, but their records have
                    // separate names, so each mode is held to its own recorded values.
                    for (bool bInFlight : {false, true}) {
                      const std::string mode = bInFlight ? "in-flight/" : "waiting/";
                      CGoldenRun run(dir, bInFlight);
                      CGoldenRun::CWindow& win = run.Open(320, 240);
                      CPlovenarView& v = *win.view;
                      v.OnFormula(1);
                      CGoldenRun::CommitUnits(win, 7);
                      v.OnAbort();
                      Tick(v);
                      out.emplace_back(mode + "aborted", Record(win));
                      v.OnDraw();
                      CGoldenRun::RenderToEnd(win);
                      out.emplace_back(mode + "restarted", Record(win));
                      v.OnFormula(12);
                      CGoldenRun::CommitUnits(win, 5);
                      // Formula 2 is asked for after 5 units of formula 12 and without an abort,
                      // so the view has to give up a render in progress by itself. The iteration
                      // limit is set after the command and before the next tick.
                      v.OnFormula(2);
                      CViewSeam::Params(v).m_nMaxIter = 500;
                      CGoldenRun::RenderToEnd(win);
                      out.emplace_back(mode + "replaced", Record(win));
                      // RenderOne makes a run of its own while the outer one is still alive. They
                      // have separate values and pools but name the same files in the folder.
                      out.emplace_back(mode + "full", RenderOne(dir, 640, 480, [](CPlovenarView& view) {
                                         view.OnFormula(1);
                                         CViewSeam::Params(view).m_nMaxIter = 1000;
                                       }, bInFlight));
                    }
                    return out;
                  }});
  // Two windows whose steps interleave, one of them with statistics filters.
  jobs.push_back({"interleaved", [](const fs::path& dir) {
                    CJobRecords out;
                    for (bool bInFlight : {false, true}) {
                      const std::string mode = bInFlight ? "in-flight/" : "waiting/";
                      CGoldenRun run(dir, bInFlight);
                      CGoldenRun::CWindow& a = run.Open(160, 120);
                      CGoldenRun::CWindow& b = run.Open(120, 96);
                      a.view->OnFormula(12);
                      a.view->OnFilter(27);
                      a.view->OnFdVariant(6);
                      b.view->OnFormula(48);
                      b.view->OnFilter(13);
                      b.view->OnColorMethod(36);
                      CViewSeam::Params(*b.view).m_dStrands = 0.07;
                      // The windows take turns, one tick each, until both are done; a window that
                      // has finished is skipped while the other goes on. As they share one pool
                      // and one set of application values, state that leaks from one render into
                      // the other shows up in the records.
                      while (Rendering(*a.view) || Rendering(*b.view)) {
                        for (CGoldenRun::CWindow* w : {&a, &b}) {
                          if (!Rendering(*w->view)) continue;
                          if (w->view->WaitingForWorkers()) std::this_thread::yield();
                          Tick(*w->view);
                        }
                      }
                      out.emplace_back(mode + "a", Record(a));
                      out.emplace_back(mode + "b", Record(b));
                    }
                    return out;
                  }});
  // Recolouring and cycling from the planes.
  jobs.push_back({"recolor", [](const fs::path& dir) {
                    CJobRecords out;
                    CGoldenRun run(dir);
                    CGoldenRun::CWindow& win = run.Open(160, 120);
                    CPlovenarView& v = *win.view;
                    v.OnFormula(1);
                    CGoldenRun::RenderToEnd(win);
                    v.OnSeparationOrder(2);
                    // Recorded without a tick, so this pins what the picture is when the command
                    // for the new order returns.
                    out.emplace_back("order", Record(win));
                    v.OnCycle();
                    // The cycling runs for a fixed number of ticks and not for a length of time,
                    // so the result does not depend on the speed of the machine. The second
                    // OnCycle ends it.
                    for (int i = 0; i < 40; ++i) Tick(v);
                    v.OnCycle();
                    out.emplace_back("cycled", Record(win));
                    return out;
                  }});
  // A window spawned by Zoom and by Julia with "New view on zoom" on.
  jobs.push_back({"spawn", [](const fs::path& dir) {
                    CJobRecords out;
                    for (bool bJulia : {false, true}) {
                      CGoldenRun run(dir);
                      // Opening the stream creates the transfer file or cuts it to nothing. Both
                      // rounds use the same path, so the Julia round does not start with what the
                      // zoom round left in it.
                      std::ofstream(run.m_app.g_strTransferFile).close();
                      CGoldenRun::CWindow& win = run.Open(200, 150);
                      CPlovenarView& v = *win.view;
                      v.OnFormula(1);
                      CGoldenRun::RenderToEnd(win);
                      CGoldenRun::CWindow* spawned = nullptr;
                      // This plays the part of the program's frame: it opens the new window and
                      // then sends the first update, which Open does not do. It may run while
                      // win's own command is still on the stack, which is fine because win does
                      // not move when the list of windows grows.
                      win.platform.m_onNewDocument = [&] {
                        spawned = &run.Open(200, 150);
                        spawned->view->OnInitialUpdate();
                      };
                      Select(v, CRect{50, 40, 110, 90}, {200, 150});
                      if (bJulia) {
                        v.OnDrawJulia();
                      } else {
                        v.OnZoom();
                      }
                      // A fatal assertion needs a function that returns nothing, so the failure is
                      // reported here and the null pointer is kept from use by returning. The
                      // records not given then fail the count at the end of the test too.
                      EXPECT_NE(spawned, nullptr);
                      if (!spawned) return out;
                      CGoldenRun::RenderToEnd(*spawned);
                      const std::string kind = bJulia ? "julia/" : "zoom/";
                      out.emplace_back(kind + "spawned", Record(*spawned));
                      // Only the new window is rendered to its end; the first one is recorded as
                      // the command left it.
                      out.emplace_back(kind + "spawner", Record(win));
                      std::string text;
                      ReadTextFile(run.m_app.g_strTransferFile, text);
                      out.emplace_back(kind + "transfer", CRecord{{"file", Digest(text)}});
                    }
                    return out;
                  }});
  // Parameter and colour files read into a view.
  jobs.push_back({"files", [](const fs::path& dir) {
                    CJobRecords out;
                    const std::string params = (dir / "in.plv").string();
                    // The stream is a temporary, so it is closed at the end of this statement and
                    // the file is complete before the view reads it. These two files end their
                    // lines with \r\n, those of the command line job with \n, so both forms are
                    // read.
                    std::ofstream(params, std::ios::binary)
                        << "22.) \r\n22\r\n1\r\n1\r\n150\r\n100\r\n30\r\n200\r\n3\r\n1\r\n4\r\n"
                           "4.000000\r\n-1.2\r\n-0.9\r\n1.2\r\n0.9\r\n-1.5\r\n-1.5\r\n1.5\r\n1.5\r\n"
                           "0\r\n0\r\n-0.8\r\n0.156\r\n1.000000\r\n1.000000\r\n0.000000\r\n0.020000\r\n"
                           "0\r\n0\r\n1e-11\r\n5\r\n3\r\n20\r\n150\r\n1\r\n0\r\n0\r\n1\r\n0\r\n7\r\n";
                    const std::string colors = (dir / "in.clr").string();
                    std::ofstream(colors, std::ios::binary) << "5\r\n9\r\n1\r\n10\r\n20\r\n30\r\n";
                    CGoldenRun run(dir);
                    CGoldenRun::CWindow& win = run.Open(160, 120);
                    CPlovenarView& v = *win.view;
                    v.LoadParametersFrom(params);
                    CGoldenRun::RenderToEnd(win);
                    out.emplace_back("parameters", Record(win));
                    // The colours are loaded over the picture the parameter file gave, so the
                    // second record depends on both files.
                    v.LoadColorsFrom(colors);
                    CGoldenRun::RenderToEnd(win);
                    out.emplace_back("colors", Record(win));
                    return out;
                  }});
  // The command line: pictures, parameter files and what it prints.
  jobs.push_back({"cli", [](const fs::path& dir) {
                    CJobRecords out;
                    const std::string params = (dir / "m.plv").string();
                    std::ofstream(params, std::ios::binary)
                        << "1.) \n1\n0\n1\n256\n143\n58\n27\n2\n2\n2\n4.000000\n-1.5\n-0.375\n0\n"
                           "0.375\n-1.5\n-1.5\n1.5\n1.5\n-0.75\n0\n0\n0\n1.000000\n1.000000\n"
                           "0.000000\n0.020000\n0\n0\n1e-11\n0\n4\n20\n150\n1\n0\n1\n1\n0\n0\n";
                    const std::string fd = (dir / "fd.plv").string();
                    std::ofstream(fd, std::ios::binary)
                        << "12.) \n12\n0\n1\n64\n143\n58\n27\n2\n2\n2\n4.000000\n-2\n-2\n2\n2\n"
                           "-1.5\n-1.5\n1.5\n1.5\n0\n0\n0\n0\n1.000000\n1.000000\n0.000000\n"
                           "0.020000\n0\n0\n1e-11\n33\n4\n20\n150\n1\n0\n1\n1\n0\n0\n";
                    // The cases run in this order in one folder and write over each other's o.bmp.
                    // The last one, "open", reads what the earlier cases left there, so moving it
                    // or adding a case before it changes its record.
                    const struct {
                      const char* name;
                      std::vector<std::string> args;
                      const char* output;
                    } cases[] = {
                        {"plain", {"--render", params, "--output", "o.bmp"}, "o.bmp"},
                        {"one-thread", {"--render", params, "--output", "o.bmp", "--threads", "1"}, "o.bmp"},
                        {"png-size", {"--render", params, "--size", "642x481", "--output", "o.png"}, "o.png"},
                        {"operators", {"--render", params, "--size", "200x160", "--operator", "sharpen",
                                       "--contour", "--operator", "edge", "--anti-alias", "--output", "o.bmp"}, "o.bmp"},
                        {"row-mode", {"--render", params, "--size", "1040x1030", "--operator", "blur",
                                      "--output", "o.bmp"}, "o.bmp"},
                        {"fd-error", {"--render", fd, "--output", "o.bmp"}, "o.bmp"},
                        {"open", {"--open", "o.bmp", "--operator", "emboss", "--output", "p.png"}, "p.png"},
                    };
                    for (const auto& c : cases) {
                      std::vector<std::string> args = c.args;
                      for (std::string& a : args) {
                        // Only these three bare names are turned into paths inside the job's
                        // folder. A case with another output name has to be added to this test, or
                        // its file would go to the working directory.
                        if (a == "o.bmp" || a == "o.png" || a == "p.png") a = (dir / a).string();
                      }
                      std::ostringstream sout, serr;
                      const int code = RunBatchRender(args, sout, serr, false);
                      std::string err = serr.str();
                      // The folder's path can differ from one run to the next, so each mention of
                      // it in the error text becomes "<dir>" before the digest is taken. The loop
                      // ends because the replacement does not contain the path.
                      for (std::size_t at; (at = err.find(dir.string())) != std::string::npos;) {
                        err.replace(at, dir.string().size(), "<dir>");
                      }
                      // Both texts are declared anew for each case, so nothing read for an earlier
                      // case can stay in them.
                      std::string picture, companion;
                      ReadTextFile((dir / c.output).string(), picture);
                      ReadTextFile(CompanionPath((dir / c.output).string(), "plv"), companion);
                      // These records have parts of their own in place of those from Record. The
                      // picture is digested as the encoded file, so a change in how a BMP or PNG
                      // is written shows here even when the pixels are equal.
                      out.emplace_back(c.name, CRecord{{"exit", std::to_string(code)},
                                                       {"picture", Digest(picture)},
                                                       {"companion", Digest(companion)},
                                                       {"stderr", Digest(err)}});
                    }
                    return out;
                  }});
  return jobs;
}

// The path starts at the source tree, so the file is found, and written anew, in the same place
// whatever the working directory is.
std::string GoldenPath() { return std::string(PLOVENAR_SOURCE_DIR) + "/tests/batch/golden_jobs.txt"; }

TEST(GoldenJobs, EveryJobGivesItsRecordedBytes) {
  const fs::path dir = MakeTestDirectory();
  std::vector<std::string> lines;
  for (const CJob& job : Jobs()) {
    const fs::path jobDir = dir / job.name;
    fs::create_directories(jobDir);
    // Each job's records hold finished text, so the whole folder can be removed after the loop,
    // before anything is compared.
    for (const auto& [name, record] : job.run(jobDir)) {
      for (const auto& [part, value] : record) {
        // A line is a key of two words and then the value, for example "filter/1/5 picture 40x32 "
        // and a digest. The value may contain spaces, the two words of the key may not.
        lines.push_back(std::string(job.name) + "/" + name + " " + part + " " + value);
      }
    }
  }
  fs::remove_all(dir);
  // Only the presence of the variable counts, so setting it to 0 writes the file as well.
  if (std::getenv("PLOVENAR_WRITE_GOLDEN")) {
    std::ofstream file(GoldenPath(), std::ios::binary);
    for (const std::string& line : lines) file << line << "\n";
    // The skip leaves the test here, so the new file is not compared with the very lines it was
    // made from.
    GTEST_SKIP() << "wrote " << GoldenPath();
  }
  std::string text;
  ASSERT_TRUE(ReadTextFile(GoldenPath(), text)) << GoldenPath();
  std::map<std::string, std::string> expected;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // For "filter/1/5 picture 40x32 …" a is 10 and b is 18, so the key is "filter/1/5 picture" and
    // the value begins at 19. A blank line would give an entry with an empty key that no job can
    // match, and the count at the end would fail.
    const std::size_t a = line.find(' ');
    const std::size_t b = line.find(' ', a + 1);
    expected[line.substr(0, b)] = line.substr(b + 1);
  }
  std::size_t nCompared = 0;
  for (const std::string& line : lines) {
    const std::size_t a = line.find(' ');
    const std::size_t b = line.find(' ', a + 1);
    const auto it = expected.find(line.substr(0, b));
    if (it == expected.end()) {
      // The loop goes on after a failure, so one run lists every part that is new or different.
      ADD_FAILURE() << "not recorded: " << line;
      continue;
    }
    ++nCompared;
    EXPECT_EQ(line.substr(b + 1), it->second) << line.substr(0, b);
  }
  // The loop above starts from what the jobs gave, so it cannot notice a recorded part that no job
  // gives any more; this count does. It holds only while keys are unique, since a key given twice
  // would be counted twice but stored once.
  EXPECT_EQ(nCompared, expected.size()) << "recorded parts this build did not give";
}

}  // namespace
