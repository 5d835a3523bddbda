#include "batch/batch_render.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "batch/console_platform.h"
#include "image/kernel.h"
#include "persist/plovenar_doc.h"
#include "persist/text_file.h"
#include "render/plovenar_view.h"

namespace {

struct CStep {
  enum class EKind { Operator, Contour } kind;
  EKernelPreset preset;
};

struct CBatchOptions {
  std::string strParams;
  std::string strOutput;
  std::string strColors;
  int nWidth = 320;
  int nHeight = 240;
  int nThreads = 0;  // 0: one per processor core
  std::vector<CStep> steps;  // in the order given
  bool bAntiAlias = false;
  bool bHelp = false;
};

std::optional<EKernelPreset> PresetByName(const std::string& name) {
  if (name == "edge") return EKernelPreset::Edge;
  if (name == "sharpen") return EKernelPreset::Sharpen;
  if (name == "emboss") return EKernelPreset::Emboss;
  if (name == "blur") return EKernelPreset::Blur;
  if (name == "average") return EKernelPreset::Average;
  return std::nullopt;
}

// "WxH" with both from 1 to 32000; rounded down to a multiple of 4 (at least 4), as the
// image-size command rounds a custom size.
bool ParseSize(const std::string& text, int& w, int& h) {
  unsigned long long a = 0, b = 0;
  char x = 0;
  char rest = 0;
  if (std::sscanf(text.c_str(), "%llu%c%llu%c", &a, &x, &b, &rest) != 3 || (x != 'x' && x != 'X')) {
    return false;
  }
  if (a < 1 || a > 32000 || b < 1 || b > 32000) return false;
  w = a < 4 ? 4 : static_cast<int>(a & ~3ull);
  h = b < 4 ? 4 : static_cast<int>(b & ~3ull);
  return true;
}

// A plain decimal number of threads, 1..256.
bool ParseThreads(const std::string& text, int& n) {
  if (text.empty() || text.size() > 3 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  n = std::stoi(text);
  return n >= 1 && n <= 256;
}

// The options, or the reason they are unusable.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, CBatchOptions& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& target) -> std::optional<std::string> {
      if (i + 1 >= args.size()) return a + " needs a value";
      target = args[++i];
      return std::nullopt;
    };
    std::optional<std::string> error;
    if (a == "--help" || a == "-h") {
      o.bHelp = true;
    } else if (a == "--render") {
      error = value(o.strParams);
    } else if (a == "--output") {
      error = value(o.strOutput);
    } else if (a == "--colors") {
      error = value(o.strColors);
    } else if (a == "--size") {
      std::string text;
      error = value(text);
      if (!error && !ParseSize(text, o.nWidth, o.nHeight)) {
        error = "bad size \"" + text + "\": expected WxH, each from 1 to 32000";
      }
    } else if (a == "--operator") {
      std::string name;
      error = value(name);
      const auto preset = PresetByName(name);
      if (!error && !preset) {
        error = "unknown operator \"" + name + "\": use edge, sharpen, emboss, blur or average";
      }
      if (!error) o.steps.push_back({CStep::EKind::Operator, *preset});
    } else if (a == "--contour") {
      o.steps.push_back({CStep::EKind::Contour, EKernelPreset::Edge});
    } else if (a == "--threads") {
      std::string text;
      error = value(text);
      if (!error && !ParseThreads(text, o.nThreads)) {
        error = "bad thread count \"" + text + "\": expected a number from 1 to 256";
      }
    } else if (a == "--anti-alias") {
      o.bAntiAlias = true;
    } else {
      error = "unknown option \"" + a + "\"";
    }
    if (error) return error;
  }
  if (!o.bHelp && o.strParams.empty()) return std::string("--render PARAMS.plv is required");
  return std::nullopt;
}

// The render loop driven to its end, as idle ticks would drive it.
class CBatchRun {
 public:
  CBatchRun(std::ostream& err, bool bProgress) : m_err(err), m_bProgress(bProgress) {}

  int Run(const CBatchOptions& o);

 private:
  // Reports what went wrong, from the messages the program showed; true when anything did.
  bool Failed(bool bOk = true) {
    for (const std::string& message : m_platform.m_messages) m_err << "plovenar: " << message << "\n";
    const bool bFailed = !bOk || !m_platform.m_messages.empty();
    m_platform.m_messages.clear();
    return bFailed;
  }
  void Drive(CPlovenarView& view, const char* what);

  std::ostream& m_err;
  bool m_bProgress;
  CConsolePlatform m_platform;
};

void CBatchRun::Drive(CPlovenarView& view, const char* what) {
  int lastShown = -1;
  while (view.m_bRenderRequested && m_platform.m_messages.empty()) {
    view.OnUpdate(kTickHint);
    if (!m_bProgress) continue;
    const bool bRows = view.m_nWidth > kPlaneLimit && view.m_nHeight > kPlaneLimit;
    const int done = bRows ? view.m_nHeight - 1 - view.m_nRow : view.m_nPass;
    const int total = bRows ? view.m_nHeight : view.m_nPassCount;
    const int percent = total > 0 ? done * 100 / total : 100;
    if (percent == lastShown) continue;
    lastShown = percent;
    const int bar = percent * 30 / 100;
    m_err << "\r" << what << " [" << std::string(bar, '#') << std::string(30 - bar, ' ')
          << "] " << percent << "%" << std::flush;
  }
  if (m_bProgress) m_err << "\n";
}

int CBatchRun::Run(const CBatchOptions& o) {
  CAppValues app;
  app.g_nDefaultWidth = o.nWidth;
  app.g_nDefaultHeight = o.nHeight;
  app.g_nRenderThreads = o.nThreads;
  CPlovenarDoc doc(m_platform);
  CPlovenarView view(doc, m_platform, app);
  if (view.m_formulaLib.Status() != CFormulaLibrary::EStatus::Loaded) {
    m_err << "plovenar: cannot load " << kFormulaLibraryFile << " from "
          << CFormulaLibrary::ProgramDirectory() << ": " << view.m_formulaLib.ErrorText() << "\n";
    return 1;
  }
  doc.m_nImageWidth = o.nWidth;
  doc.m_nImageHeight = o.nHeight;
  if (!doc.m_dib.Create(o.nWidth, o.nHeight)) {
    m_err << "plovenar: a picture of " << o.nWidth << "x" << o.nHeight << " cannot be made\n";
    return 1;
  }

  // As "Load Parameters" in a window of this size, then "Load Colors".
  if (Failed(view.LoadParametersFrom(o.strParams))) return 1;
  if (view.Params().m_nFormula == 0) {
    m_err << "plovenar: " << o.strParams << " selects no formula (line 2 is 0)\n";
    return 1;
  }
  if (!o.strColors.empty() && Failed(view.LoadColorsFrom(o.strColors))) return 1;
  Drive(view, "render");
  if (Failed()) return 1;

  for (const CStep& step : o.steps) {
    if (step.kind == CStep::EKind::Contour) {
      view.m_bTraceContour = 1;
      continue;
    }
    view.m_pKernelDlg->m_weights = KernelPreset(step.preset).weights;
    view.OnKernelApply();
    Drive(view, KernelPreset(step.preset).title);
    if (Failed()) return 1;
  }
  if (o.bAntiAlias) {
    view.OnAntiAlias();
    Drive(view, "anti-alias");
    if (Failed()) return 1;
  }

  // As "Save As": the picture and its companion parameter file.
  const std::string output =
      o.strOutput.empty() ? CompanionPath(o.strParams, "bmp") : o.strOutput;
  if (Failed(view.SavePicture(output))) return 1;
  return 0;
}

}  // namespace

std::string BatchUsage() {
  return
      "Usage: plovenar --render PARAMS.plv [options]\n"
      "\n"
      "Renders the parameter file to a picture without opening a window, exactly as\n"
      "\"Load Parameters\" and \"Save As\" would in a window of the given size, and writes\n"
      "its companion parameter file beside the picture.\n"
      "\n"
      "Options:\n"
      "  --size WxH          picture size (default 320x240), each from 1 to 32000,\n"
      "                      rounded down to a multiple of 4\n"
      "  --output OUT.bmp    where to write the picture (OUT.png writes PNG); OUT.plv is\n"
      "                      written beside it\n"
      "                      (default: PARAMS.bmp beside the parameter file, whose\n"
      "                      companion is the parameter file itself, written anew)\n"
      "  --colors FILE.clr   load these colours before rendering, as \"Load Colors\"\n"
      "  --operator NAME     after the render, one kernel pass with a preset: edge,\n"
      "                      sharpen, emboss, blur or average; may be repeated, and the\n"
      "                      passes run in the order given\n"
      "  --contour           the operators that follow trace contours only\n"
      "  --anti-alias        last, a blur pass and the half-size reduction\n"
      "  --threads N         threads the render uses (default: one per processor core);\n"
      "                      the picture is the same for every number\n"
      "  --help              this text\n"
      "\n"
      "Exit status: 0 when the picture was written, 1 on an error, 2 for a usage error.\n"
      "A progress bar is shown on standard error when it is a terminal.\n";
}

int RunBatchRender(const std::vector<std::string>& args, std::ostream& err, bool bProgress) {
  CBatchOptions options;
  if (const auto error = ParseOptions(args, options)) {
    err << "plovenar: " << *error << "\n" << "Try 'plovenar --help'.\n";
    return 2;
  }
  if (options.bHelp) {
    err << BatchUsage();
    return 0;
  }
  return CBatchRun(err, bProgress).Run(options);
}
