#include "batch/batch_options.h"

#include <algorithm>
#include <cstdlib>

#include "image/image_buffer.h"
#include "persist/parameter_file.h"

namespace {

std::optional<EKernelPreset> PresetByName(const std::string& name) {
  if (name == "edge") return EKernelPreset::Edge;
  if (name == "sharpen") return EKernelPreset::Sharpen;
  if (name == "emboss") return EKernelPreset::Emboss;
  if (name == "blur") return EKernelPreset::Blur;
  if (name == "average") return EKernelPreset::Average;
  return std::nullopt;
}

bool IsDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A plain decimal number from lo to hi: no sign, blank or exponent.
bool ParseNumber(const std::string& text, int lo, int hi, int& n) {
  if (!IsDigits(text) || text.size() > 6) return false;
  n = std::stoi(text);
  return n >= lo && n <= hi;
}

// "WxH", each from 4 to 32000, rounded down to a multiple of 4 as the image-size command
// rounds a custom size.
bool ParseSize(const std::string& text, int& w, int& h) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos || !ParseNumber(text.substr(0, x), 4, 32000, w) ||
      !ParseNumber(text.substr(x + 1), 4, 32000, h)) {
    return false;
  }
  w &= ~3;
  h &= ~3;
  return true;
}

}  // namespace

std::optional<std::string> ParseBatchOptions(const std::vector<std::string>& args,
                                             CBatchOptions& o) {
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
    } else if (a == "--version") {
      o.bVersion = true;
    } else if (a == "--render") {
      error = value(o.strParams);
    } else if (a == "--open") {
      error = value(o.strPicture);
    } else if (a == "--output") {
      error = value(o.strOutput);
      if (!error && !IsPicturePath(o.strOutput)) {
        error = "bad output \"" + o.strOutput + "\": a picture's name ends in .bmp or .png";
      }
    } else if (a == "--colors") {
      error = value(o.strColors);
    } else if (a == "--size") {
      std::string text;
      error = value(text);
      o.bSizeGiven = true;
      if (!error && !ParseSize(text, o.nWidth, o.nHeight)) {
        error = "bad size \"" + text + "\": expected WxH, each a number from 4 to 32000";
      }
    } else if (a == "--operator") {
      std::string name;
      error = value(name);
      const auto preset = PresetByName(name);
      if (!error && !preset) {
        error = "unknown operator \"" + name + "\": use edge, sharpen, emboss, blur or average";
      }
      if (!error) o.steps.push_back({CBatchStep::EKind::Operator, *preset});
    } else if (a == "--contour") {
      o.steps.push_back({CBatchStep::EKind::Contour, EKernelPreset::Edge});
    } else if (a == "--threads") {
      std::string text;
      error = value(text);
      if (!error && !ParseNumber(text, 1, 256, o.nThreads)) {
        error = "bad thread count \"" + text + "\": expected a number from 1 to 256";
      }
    } else if (a == "--center") {
      error = value(o.strCenterRe);
      if (!error) error = value(o.strCenterIm);
      if (error) error = "--center needs two values, RE and IM";
      if (!error && (!IsDecimalNumber(o.strCenterRe) || !IsDecimalNumber(o.strCenterIm))) {
        error = "bad centre \"" + o.strCenterRe + " " + o.strCenterIm +
                "\": expected two decimal numbers such as -0.743643887037151 0.131825904205330";
      }
    } else if (a == "--magnification") {
      error = value(o.strMagnification);
      if (!error && (!IsDecimalNumber(o.strMagnification) || o.strMagnification[0] == '-' ||
                     !(std::strtod(o.strMagnification.c_str(), nullptr) > 0))) {
        error = "bad magnification \"" + o.strMagnification +
                "\": expected a number above 0 such as 2.5e1000";
      }
    } else if (a == "--anti-alias") {
      o.bAntiAlias = true;
    } else {
      error = "unknown option \"" + a + "\"";
    }
    if (error) return error;
  }
  if (o.bHelp || o.bVersion) return std::nullopt;
  if (o.strParams.empty() == o.strPicture.empty()) {
    return std::string("give either --render PARAMS.plv or --open PICTURE");
  }
  if (!o.strPicture.empty()) {
    if (o.strOutput.empty()) return std::string("--open needs --output OUT.bmp or OUT.png");
    if (o.bSizeGiven || !o.strColors.empty() || !o.strCenterRe.empty() ||
        !o.strMagnification.empty()) {
      return std::string(
          "--size, --colors, --center and --magnification belong to --render: an opened "
          "picture keeps its own");
    }
  }
  return std::nullopt;
}

std::string VersionText() { return std::string("plovenar ") + PLOVENAR_VERSION + "\n"; }

std::string BatchUsage() {
  return "Usage: plovenar --render PARAMS.plv [options]\n"
         "       plovenar --open PICTURE [--operator NAME]... [--contour] [--anti-alias]\n"
         "                --output OUT\n"
         "\n"
         "--render renders the parameter file to a picture without opening a window, exactly\n"
         "as \"Load Parameters\" and \"Save As\" would in a window of the given size.\n"
         "--open opens a BMP or PNG picture (and the parameter file beside it, if any) as\n"
         "File Open does, applies the operators and saves it: for batch work on existing\n"
         "pictures, and for converting between BMP and PNG.\n"
         "\n"
         "Options:\n"
         "  --size WxH          picture size (default 320x240), each from 4 to 32000,\n"
         "                      rounded down to a multiple of 4\n"
         "  --output OUT.bmp    where to write the picture (OUT.png writes PNG), with its\n"
         "                      parameter file OUT.plv beside it; both are written or neither.\n"
         "                      Default for --render: PARAMS.bmp beside the parameter file,\n"
         "                      which is left as it is. An output may not be one of the\n"
         "                      inputs, nor have one of them as its parameter file.\n"
         "  --colors FILE.clr   load these colours before rendering, as \"Load Colors\"\n"
         "  --center RE IM      the centre, over the file's window: decimal numbers of any\n"
         "                      length (-0.7436438870371587047 0.1318259042053119)\n"
         "  --magnification M   the magnification, over the file's: any exponent (2.5e1000);\n"
         "                      below the width doubles resolve, formulas 1 and 10..13\n"
         "                      compute in arbitrary precision (deep zoom)\n"
         "  --operator NAME     one kernel pass with a preset: edge, sharpen, emboss, blur or\n"
         "                      average; may be repeated, and the passes run in the order given\n"
         "  --contour           the operators that follow trace contours only\n"
         "  --anti-alias        last, a blur pass and the half-size reduction\n"
         "  --threads N         threads the render uses (default: one per processor core);\n"
         "                      the picture is the same for every number\n"
         "  --help              this text\n"
         "  --version           the program's version\n"
         "\n"
         "Exit status: 0 when the picture was written, 1 on an error (nothing is written),\n"
         "2 for a usage error. Warnings (a setting the render could not use) go to standard\n"
         "error and the picture is still written. A progress bar is shown on standard error\n"
         "when it is a terminal.\n";
}
