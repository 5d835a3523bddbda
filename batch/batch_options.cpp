/*
 * Turns the command line into a CBatchOptions or into one message that says what is wrong, and
 * builds the --help text from the same table that drives the parsing. ParseBatchOptions walks the
 * arguments with one shared reader; the row found in kOptions supplies a function that checks the
 * form of the option's value and moves the reader past it. Rules that span several options wait
 * for CheckCombination, after the last argument, so options can come in any order, except that
 * bands are accepted only after --join. Throughout, an empty string or a 0 stands for an option
 * not given.
 */
#include "batch/batch_options.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "image/image_buffer.h"
#include "image/png_format.h"
#include "persist/magnification_range.h"
#include "persist/parameter_file.h"

namespace {

// Names match exactly, in lower case; the caller words the error for an unknown one.
std::optional<EKernelPreset> PresetByName(const std::string& name) {
  if (name == "edge") return EKernelPreset::Edge;
  if (name == "sharpen") return EKernelPreset::Sharpen;
  if (name == "emboss") return EKernelPreset::Emboss;
  if (name == "blur") return EKernelPreset::Blur;
  if (name == "average") return EKernelPreset::Average;
  return std::nullopt;
}

// Refusing the empty text matters to the callers: stoi and stoll throw when there is no digit to
// convert.
bool IsDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A plain decimal number from lo to hi: no sign, blank or exponent.
bool ParseNumber(const std::string& text, int lo, int hi, int& n) {
  // Seven digits are at most 9999999, which fits an int, so stoi can't throw. Leading zeros count
  // towards the seven, so 00000004 is refused.
  if (!IsDigits(text) || text.size() > 7) return false;
  // n is overwritten even when the range test then fails, so a caller must not use it after false.
  n = std::stoi(text);
  return n >= lo && n <= hi;
}

// An iteration limit: digits of a number from 1 to 2000000000.
bool ParseLimit(const std::string& text, int& n) {
  // The largest limit has ten digits, but ten digits can also spell 9999999999, too large for an
  // int. The value is therefore read as long long and narrowed only after the range test; n stays
  // untouched on failure.
  if (!IsDigits(text) || text.size() > 10) return false;
  const long long v = std::stoll(text);
  if (v < 1 || v > 2000000000) return false;
  n = static_cast<int>(v);
  return true;
}

// "WxH", each from 4 to kMaxBandedSide (the caller holds a whole picture to kMaxSide),
// rounded down to a multiple of 4 as the image-size command rounds a custom size.
bool ParseSize(const std::string& text, int& w, int& h) {
  // The split is at the first x. A second one, as in "640x480x2", stays in the height's text and
  // fails there as a non-digit.
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos || !ParseNumber(text.substr(0, x), 4, kMaxBandedSide, w) ||
      !ParseNumber(text.substr(x + 1), 4, kMaxBandedSide, h)) {
    return false;
  }
  // Clearing the two low bits rounds down: 1023 becomes 1020. As 4 is the smallest side accepted,
  // the result can't reach 0.
  w &= ~3;
  h &= ~3;
  return true;
}

// "A<sep>B" with two plain numbers from 1 to hi.
bool ParsePair(const std::string& text, char sep, int hi, int& a, int& b) {
  // Each number is checked by itself; whether a may exceed b is left to ParseRange for ranges and
  // to CheckTile for tiles.
  const std::size_t at = text.find(sep);
  return at != std::string::npos && ParseNumber(text.substr(0, at), 1, hi, a) &&
         ParseNumber(text.substr(at + 1), 1, hi, b);
}

// A positive decimal number of any exponent, as a magnification is given.
bool IsPositiveDecimal(const std::string& text) {
  // strtod decides the sign of the value, not its size: 1e400 becomes infinity and passes, while
  // 1e-400 underflows to 0 and is refused. A caller that needs a usable double must test for
  // infinity as well.
  return IsDecimalNumber(text) && text[0] != '-' && std::strtod(text.c_str(), nullptr) > 0;
}

// Where the one %d conversion (%d, or %05d with zeros to a width) of a frame pattern
// stands, and how long it is; every other % must be a %% (a percent sign). A width
// without zeros would pad with blanks, which no video tool reads.
bool FindConversion(const std::string& pattern, std::size_t& at, std::size_t& length) {
  bool bFound = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      // Steps over the second percent sign, so that in "%%d" the d is plain text and not the end
      // of a conversion.
      ++i;
      continue;
    }
    // At most three digits are taken as the width. In "%05d" j stops on the d, three places after
    // i, and the length is 4; a fourth digit would stand where the d must be and so fail the test
    // below.
    std::size_t j = i + 1;
    while (j < pattern.size() && j - i <= 3 && pattern[j] >= '0' && pattern[j] <= '9') ++j;
    const bool bWidth = j > i + 1;
    // The order of these tests matters: j is compared with the size before pattern[j] is read. A
    // second conversion fails here too, since one frame number can't fill two places unambiguously
    // for FramePath, which replaces a single stretch.
    if (bFound || j >= pattern.size() || pattern[j] != 'd' || (bWidth && pattern[i + 1] != '0')) {
      return false;
    }
    bFound = true;
    at = i;
    length = j + 1 - i;
    // Leaves i on the d; the loop's own increment then moves past it.
    i = j;
  }
  return bFound;
}

// What the options of a zoom sequence, a band and a join allow together.
std::optional<std::string> CheckSequence(const CBatchOptions& o) {
  // ParseFrames accepts nothing below 1, so 0 can only mean that --frames was not given.
  if (o.nFrames == 0) return "--zoom-sequence needs --frames N";
  if (o.strOutput.empty()) return "--zoom-sequence needs --output DIR/frame-%05d.png";
  std::size_t at = 0, length = 0;
  if (!FindConversion(o.strOutput, at, length)) {
    return "bad output pattern \"" + o.strOutput +
           "\": a zoom sequence names its frames with one %d or %05d, as in "
           "DIR/frame-%05d.png";
  }
  // Either one fixes the whole zoom, given the end view and the number of frames, so both together
  // could contradict each other.
  if (!o.strZoomPerFrame.empty() && !o.strStartMagnification.empty()) {
    return std::string("give --zoom-per-frame or --start-magnification, not both");
  }
  // Without --range the last frame is 0 and this passes. The test sits here and not in ParseRange
  // because --frames may follow --range on the command line.
  if (o.nRangeLast > o.nFrames) {
    return "bad range \"" + std::to_string(o.nRangeFirst) + "-" +
           std::to_string(o.nRangeLast) + "\": the sequence has " + std::to_string(o.nFrames) +
           " frames";
  }
  return std::nullopt;
}

std::optional<std::string> CheckTile(const CBatchOptions& o) {
  // Bands beside their parameter file would replace each other.
  if (o.strOutput.empty()) return std::string("--tile needs --output BAND.png");
  // ParseTile has made sure that both numbers are at least 1, but not that they are in order.
  if (o.nTile > o.nTiles) {
    return "bad tile " + std::to_string(o.nTile) + "/" + std::to_string(o.nTiles) +
           ": expected I/N with 1 <= I <= N";
  }
  // With more bands than rows, some band would have no row at all.
  if (o.nTiles > o.nHeight) {
    return "bad tile " + std::to_string(o.nTile) + "/" + std::to_string(o.nTiles) +
           ": a picture " + std::to_string(o.nHeight) + " rows high has at most that many bands";
  }
  // Rows of the tallest band, rounded up: 1000 rows in 3 bands give (1000 + 2) / 3 = 334. The sum
  // and the product below are computed in long long, as the product of two large sides doesn't fit
  // an int.
  const long long bandRows = (static_cast<long long>(o.nHeight) + o.nTiles - 1) / o.nTiles;
  // The limit is on pixels, not on sides, so a band may be wider than 32000. A picture of
  // 1000000x1000000 passes with 977 bands of up to 1024 rows, exactly 32000 x 32000 pixels, and
  // fails with 976, whose tallest band has 1025.
  if (bandRows * o.nWidth > static_cast<long long>(kMaxSide) * kMaxSide) {
    return "bad tile " + std::to_string(o.nTile) + "/" + std::to_string(o.nTiles) + ": bands of " +
           std::to_string(o.nWidth) + "x" + std::to_string(bandRows) +
           " hold more pixels than a picture of 32000x32000; use more bands";
  }
  if (!o.steps.empty() || o.bAntiAlias) {
    return std::string("--operator, --contour and --anti-alias work on whole pictures, not on "
                       "the bands of --tile");
  }
  return std::nullopt;
}

// The options as a whole, once each is known to be well formed.
std::optional<std::string> CheckCombination(const CBatchOptions& o,
                                            const std::string& sizeText) {
  // Each test counts as 0 or 1, so the sum is the number of modes asked for; none and two or more
  // get the same message.
  const int modes = !o.strParams.empty() + !o.strPicture.empty() + !o.strSequenceEnd.empty() +
                    o.bJoin;
  if (modes != 1) {
    return std::string(
        "give one of --render PARAMS.plv, --open PICTURE, --zoom-sequence END.plv and "
        "--join BAND.png...");
  }
  // Range bounds and frame counts start at 1 when given, so a value other than 0 shows that the
  // option was used.
  const bool bSequenceOption = o.nFrames != 0 || !o.strZoomPerFrame.empty() ||
                               !o.strStartMagnification.empty() || o.nRangeFirst != 0;
  if (o.strSequenceEnd.empty() && bSequenceOption) {
    return std::string(
        "--frames, --zoom-per-frame, --start-magnification and --range belong to "
        "--zoom-sequence");
  }
  if (o.strSequenceEnd.empty() && o.bAutoLimit) {
    return std::string("--auto-limit belongs to --zoom-sequence");
  }
  if (o.nTiles != 0 && o.strParams.empty()) return std::string("--tile belongs to --render");
  // ParseSize lets sides up to kMaxBandedSide through because it can't know whether --tile
  // follows. Only here, with all options read, can a whole picture be held to kMaxSide.
  if (o.nTiles == 0 && (o.nWidth > kMaxSide || o.nHeight > kMaxSide)) {
    return "bad size \"" + sizeText + "\": expected WxH, each a number from 4 to 32000 (to " +
           std::to_string(kMaxBandedSide) + " with --tile)";
  }
  if (o.bJoin) {
    if (o.bands.empty()) return std::string("--join needs the bands, from the top down");
    // ParseOutput has already accepted .bmp as well as .png, so a join needs this narrower test.
    if (o.strOutput.empty() || !IsPngPath(o.strOutput)) {
      return std::string("--join needs --output POSTER.png: it writes PNG");
    }
    if (o.bSizeGiven || !o.strColors.empty() || !o.strCenterRe.empty() ||
        !o.strMagnification.empty() || !o.steps.empty() || o.bAntiAlias || o.bSkipExisting ||
        o.nLimit != 0) {
      return std::string("--join takes the bands and --output, nothing else");
    }
    return std::nullopt;
  }
  if (!o.bands.empty()) return "unknown option \"" + o.bands.front() + "\"";
  // Operators, --contour and --anti-alias are not refused for an opened picture: they are the work
  // this mode does on it.
  if (!o.strPicture.empty()) {
    if (o.strOutput.empty()) return std::string("--open needs --output OUT.bmp or OUT.png");
    if (o.bSizeGiven || !o.strColors.empty() || !o.strCenterRe.empty() ||
        !o.strMagnification.empty() || o.bSkipExisting || o.nLimit != 0) {
      return std::string(
          "--size, --colors, --center, --magnification, --limit and --skip-existing belong "
          "to --render: an opened picture keeps its own");
    }
  }
  if (!o.strSequenceEnd.empty()) {
    if (!o.steps.empty() || o.bAntiAlias) {
      return std::string("--operator, --contour and --anti-alias belong to --render and --open");
    }
    return CheckSequence(o);
  }
  // With the other modes answered above, what remains is --render, with or without --tile.
  if (o.nTiles != 0) return CheckTile(o);
  return std::nullopt;
}

// ---- The options: one row each, with what --help says of it and how it is read.

// The arguments, read from the front; an option's value follows it.
struct COptionReader {
  // A reference, so the argument list must outlive the reader.
  const std::vector<std::string>& args;
  std::size_t i = 0;     // the option being read
  std::string sizeText;  // --size as given, for the messages of the checks that follow

  // Moves i onto the value, so that the main loop's increment goes on to the next option. The
  // value is taken whatever it looks like, even with a leading dash: a negative centre depends on
  // that, and "--output --size" takes "--size" as the file name.
  std::optional<std::string> Value(const std::string& name, std::string& target) {
    if (i + 1 >= args.size()) return name + " needs a value";
    target = args[++i];
    return std::nullopt;
  }
};

using FParse = std::optional<std::string> (*)(const std::string& name, COptionReader& r,
                                              CBatchOptions& o);

// Where --help lists an option; the modes are told of in its usage lines instead.
enum class EHelpSection { Usage, Options, Sequences, Posters };

// One row both parses an option and documents it. A name may have a second row in another section,
// as --output has; that row carries only help text and a null parse.
struct COptionRow {
  const char* name;
  EHelpSection section;
  const char* synopsis;  // the option as --help shows it, with its values
  const char* help;      // its lines in --help
  FParse parse;          // nullptr: more help on an option read by an earlier row
};

using R = COptionReader&;
using O = CBatchOptions&;
using E = std::optional<std::string>;
using S = const std::string&;

E ParseHelp(S, R, O o) {
  o.bHelp = true;
  return std::nullopt;
}

E ParseOutput(S name, R r, O o) {
  E error = r.Value(name, o.strOutput);
  // The name is judged only when a value was there; otherwise the message about the missing value
  // stands. The other parsers below follow the same pattern.
  if (!error && !IsPicturePath(o.strOutput)) {
    error = "bad output \"" + o.strOutput + "\": a picture's name ends in .bmp or .png";
  }
  return error;
}

E ParseSizeOption(S name, R r, O o) {
  E error = r.Value(name, r.sizeText);
  // Recorded separately because the width and height have defaults, and a size equal to the
  // default could not be told from none. --join and --open refuse the option by this flag.
  o.bSizeGiven = true;
  if (!error && !ParseSize(r.sizeText, o.nWidth, o.nHeight)) {
    error = "bad size \"" + r.sizeText + "\": expected WxH, each a number from 4 to 32000 (to " +
            std::to_string(kMaxBandedSide) + " with --tile)";
  }
  return error;
}

E ParseOperator(S name, R r, O o) {
  std::string preset;
  E error = r.Value(name, preset);
  // Looked up before the error is tested, which does no harm: a missing value leaves preset empty,
  // no name matches, and found is dereferenced only when there is no error.
  const auto found = PresetByName(preset);
  if (!error && !found) {
    error = "unknown operator \"" + preset + "\": use edge, sharpen, emboss, blur or average";
  }
  // Appended, not assigned, so a repeated --operator adds a pass and the list keeps the order of
  // the command line.
  if (!error) o.steps.push_back({CBatchStep::EKind::Operator, *found});
  return error;
}

E ParseThreads(S name, R r, O o) {
  std::string text;
  E error = r.Value(name, text);
  if (!error && !ParseNumber(text, 1, 256, o.nThreads)) {
    error = "bad thread count \"" + text + "\": expected a number from 1 to 256";
  }
  return error;
}

E ParseLimitOption(S name, R r, O o) {
  std::string text;
  E error = r.Value(name, text);
  // A limit of 0 can't be typed, which leaves 0 free to mean that the file's own limit applies.
  if (!error && !ParseLimit(text, o.nLimit)) {
    error = "bad iteration limit \"" + text + "\": expected a number from 1 to 2000000000";
  }
  return error;
}

E ParseCenter(S name, R r, O o) {
  E error = r.Value(name, o.strCenterRe);
  // The second read goes on where the first stopped, so RE and IM are two separate arguments.
  if (!error) error = r.Value(name, o.strCenterIm);
  // Replaces the reader's general message, which would ask for a single value even when only IM is
  // missing.
  if (error) error = "--center needs two values, RE and IM";
  if (!error && (!IsDecimalNumber(o.strCenterRe) || !IsDecimalNumber(o.strCenterIm))) {
    error = "bad centre \"" + o.strCenterRe + " " + o.strCenterIm +
            "\": expected two decimal numbers such as -0.743643887037151 0.131825904205330";
  }
  return error;
}

E ParseMagnification(S name, R r, O o) {
  // Shared by --magnification and --start-magnification; the name as typed picks the field to
  // fill. A further row that used this function would fill the start magnification.
  std::string& target = name == "--magnification" ? o.strMagnification : o.strStartMagnification;
  E error = r.Value(name, target);
  // The magnification stays text, since the accepted range goes far beyond what a double holds.
  if (!error && !IsMagnificationInRange(target)) {
    error = "bad magnification \"" + target + "\": expected a number " +
            MagnificationRangeText() + " such as 2.5e1000";
  }
  return error;
}

E ParseFrames(S name, R r, O o) {
  std::string text;
  E error = r.Value(name, text);
  if (!error && !ParseNumber(text, 1, 1000000, o.nFrames)) {
    error = "bad frame count \"" + text + "\": expected a number from 1 to 1000000";
  }
  return error;
}

E ParseZoomPerFrame(S name, R r, O o) {
  E error = r.Value(name, o.strZoomPerFrame);
  // A factor such as 1e999 is a positive decimal but converts to infinity, so it needs the
  // separate test for a finite value. After a missing value the conversion is not looked at.
  const double f = std::strtod(o.strZoomPerFrame.c_str(), nullptr);
  if (!error && (!IsPositiveDecimal(o.strZoomPerFrame) || !std::isfinite(f))) {
    error = "bad zoom factor \"" + o.strZoomPerFrame + "\": expected a number above 0 such as 1.05";
  }
  return error;
}

E ParseRange(S name, R r, O o) {
  std::string text;
  E error = r.Value(name, text);
  // The bounds are stored before their order is compared, so "9-3" leaves both set; the error
  // returned ends the parsing before they are used.
  if (!error && (!ParsePair(text, '-', 1000000, o.nRangeFirst, o.nRangeLast) ||
                 o.nRangeFirst > o.nRangeLast)) {
    error = "bad range \"" + text + "\": expected A-B, frames A to B with 1 <= A <= B";
  }
  return error;
}

E ParseTile(S name, R r, O o) {
  std::string text;
  E error = r.Value(name, text);
  // N may be as large as the largest banded side, since a picture can have as many bands as rows.
  // Its fit to the real height waits for CheckTile, as --size may come later.
  if (!error && !ParsePair(text, '/', kMaxBandedSide, o.nTile, o.nTiles)) {
    error = "bad tile \"" + text + "\": expected I/N with 1 <= I <= N";
  }
  return error;
}

using H = EHelpSection;

// In the order --help lists them.
const COptionRow kOptions[] = {
    {"--render", H::Usage, "", "", [](S n, R r, O o) { return r.Value(n, o.strParams); }},
    {"--open", H::Usage, "", "", [](S n, R r, O o) { return r.Value(n, o.strPicture); }},
    {"--zoom-sequence", H::Usage, "", "",
     [](S n, R r, O o) { return r.Value(n, o.strSequenceEnd); }},
    {"-h", H::Usage, "", "", ParseHelp},
    {"--size", H::Options, "--size WxH",
     "picture size (default 320x240), each from 4 to 32000 (to\n"
     "1000000 with --tile), rounded down to a multiple of 4",
     ParseSizeOption},
    {"--output", H::Options, "--output OUT.bmp",
     "where to write the picture (OUT.png writes PNG), with its\n"
     "parameter file OUT.plv beside it; both are written or neither.\n"
     "Default for --render: PARAMS.bmp beside the parameter file,\n"
     "which is left as it is. An output may not be one of the\n"
     "inputs, nor have one of them as its parameter file.",
     ParseOutput},
    {"--colors", H::Options, "--colors FILE.clr",
     "load these colours before rendering, as \"Load Colors\"",
     [](S n, R r, O o) { return r.Value(n, o.strColors); }},
    {"--center", H::Options, "--center RE IM",
     "the centre, over the file's window: decimal numbers of any\n"
     "length (-0.7436438870371587047 0.1318259042053119)",
     ParseCenter},
    {"--magnification", H::Options, "--magnification M",
     "the magnification, over the file's: from 1e-300 to below\n"
     "1e1000000 (2.5e1000); below the width doubles resolve,\n"
     "formulas 1 and 10..13 compute in arbitrary precision (deep\n"
     "zoom)",
     ParseMagnification},
    {"--limit", H::Options, "--limit N",
     "the iteration limit, over the file's (its line 5): from 1 to\n"
     "2000000000; the parameter file written records it",
     ParseLimitOption},
    {"--operator", H::Options, "--operator NAME",
     "one kernel pass with a preset: edge, sharpen, emboss, blur or\n"
     "average; may be repeated, and the passes run in the order given",
     ParseOperator},
    {"--contour", H::Options, "--contour", "the operators that follow trace contours only",
     [](S, R, O o) -> E {
       // Goes into the same list as the operators, because its place counts: passes before it are
       // not affected, those after it are.
       o.steps.push_back({CBatchStep::EKind::Contour, EKernelPreset::Edge});
       return std::nullopt;
     }},
    {"--anti-alias", H::Options, "--anti-alias", "last, a blur pass and the half-size reduction",
     [](S, R, O o) -> E {
       // A flag and not a step: the reduction comes last wherever the option stands among the
       // operators.
       o.bAntiAlias = true;
       return std::nullopt;
     }},
    {"--threads", H::Options, "--threads N",
     "threads the render uses (default: one per CPU the process may\n"
     "use: its affinity mask, as taskset sets it, capped by a cgroup\n"
     "CPU quota); the picture is the same for every number",
     ParseThreads},
    {"--skip-existing", H::Options, "--skip-existing",
     "keep an output that is already complete (its picture reads\n"
     "whole at its size, and the parameter file beside it is the one\n"
     "the render would write) instead of rendering it again: a run\n"
     "that stopped is simply run again",
     [](S, R, O o) -> E {
       o.bSkipExisting = true;
       return std::nullopt;
     }},
    {"--help", H::Options, "--help", "this text", ParseHelp},
    {"--version", H::Options, "--version", "the program's version",
     [](S, R, O o) -> E {
       o.bVersion = true;
       return std::nullopt;
     }},
    {"--frames", H::Sequences, "--frames N", "the number of frames, from 1 to 1000000",
     ParseFrames},
    {"--output", H::Sequences, "--output PATTERN",
     "the frames' names: one %d or %05d becomes the frame's\n"
     "number, from 1 (%% is a percent sign)",
     nullptr},
    {"--zoom-per-frame", H::Sequences, "--zoom-per-frame F",
     "the magnification's factor from frame to frame (1.05); the\n"
     "first frame's follows from the end view's",
     ParseZoomPerFrame},
    {"--start-magnification", H::Sequences, "--start-magnification M",
     "the first frame's magnification (default 1); the factor then\n"
     "follows. Not together with --zoom-per-frame",
     ParseMagnification},
    {"--range", H::Sequences, "--range A-B", "only frames A to B (1-based, inclusive)",
     ParseRange},
    {"--auto-limit", H::Sequences, "--auto-limit",
     "each frame's iteration limit follows from the frame before\n"
     "it, as the window's \"Automatic Iteration Limit\" follows a\n"
     "zoom: raised while the last frame's pixels crowd the limit,\n"
     "never below the file's (or --limit). The frames are then\n"
     "rendered in order, and a range gives the same frames only\n"
     "when it starts at the same frame",
     [](S, R, O o) -> E {
       o.bAutoLimit = true;
       return std::nullopt;
     }},
    {"--tile", H::Posters, "--tile I/N",
     "band I of N (from the top) of the picture of --size; each band\n"
     "may hold up to 32000 x 32000 pixels. Not with the operators\n"
     "or --anti-alias",
     ParseTile},
    {"--join", H::Posters, "--join BAND.png...",
     "the bands from the top down, into --output POSTER.png, with\n"
     "the last band's parameter file as POSTER.plv (the whole\n"
     "picture's, where both its sides are above 1024)",
     [](S, R, O o) -> E {
       // From this argument on, words without a leading dash are taken as bands; the same words
       // before --join are unknown options.
       o.bJoin = true;
       return std::nullopt;
     }},
};

const COptionRow* FindOption(const std::string& name) {
  for (const COptionRow& row : kOptions) {
    // Rows without a parser are skipped, so the caller can call parse on the result without a
    // test. For --output this finds the row of the general options, never the one that only
    // explains frame patterns.
    if (row.parse && name == row.name) return &row;
  }
  return nullptr;
}

// A section of --help: each option's synopsis, and its lines from column 22; a synopsis
// too long for its column has a line of its own.
std::string HelpOf(EHelpSection section) {
  constexpr std::size_t kColumn = 22;
  std::string text;
  for (const COptionRow& row : kOptions) {
    if (row.section != section) continue;
    std::string line = std::string("  ") + row.synopsis;
    // At least two blanks must separate synopsis and help. "  --size WxH" is 12 long and gets 10
    // blanks; "  --start-magnification M" is 25 long, so its help starts on the next line,
    // indented by 22.
    line += line.size() + 2 > kColumn ? "\n" + std::string(kColumn, ' ')
                                      : std::string(kColumn - line.size(), ' ');
    for (const char* c = row.help; *c; ++c) {
      line += *c;
      // The indent follows each newline inside the help, so a help text must not end with one, or
      // a line of blanks would be printed.
      if (*c == '\n') line += std::string(kColumn, ' ');
    }
    text += line + "\n";
  }
  return text;
}

}  // namespace

// Puts frame k into the pattern, using the same scan that CheckSequence validated it with, so both
// agree on where the number goes.
std::string FramePath(const std::string& pattern, int k) {
  std::size_t at = 0, length = 0;
  // A pattern without exactly one valid conversion comes back as it is, with any %% left double.
  if (!FindConversion(pattern, at, length)) return pattern;
  const std::string digits = std::to_string(k);
  // A length of 2 is a bare %d, without a width. For "%05d" the length is 4 and the two characters
  // after the percent sign, "05", give 5; three digits at most, so stoi can't overflow.
  const std::size_t width =
      length > 2 ? static_cast<std::size_t>(std::stoi(pattern.substr(at + 1, length - 2))) : 0;
  // Frame 42 at width 5 becomes 00042, while a number longer than the width is kept whole. The
  // comparison comes first because the unsigned subtraction would otherwise wrap round to a huge
  // count.
  const std::string number =
      std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
  std::string path;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (i == at) {
      path += number;
      // One less than the length, as the loop adds the last step itself.
      i += length - 1;
    } else {
      path += pattern[i];
      // FindConversion has succeeded, so a percent sign found here must be the first of a pair and
      // the next character can be skipped unread.
      if (pattern[i] == '%') ++i;  // %% is one percent sign
    }
  }
  return path;
}

std::optional<std::string> ParseBatchOptions(const std::vector<std::string>& args,
                                             CBatchOptions& o) {
  COptionReader reader{args, 0, {}};
  // The parsers move reader.i too, so after an option with values the increment starts from its
  // last value.
  for (; reader.i < args.size(); ++reader.i) {
    const std::string& a = args[reader.i];
    std::optional<std::string> error;
    if (const COptionRow* row = FindOption(a)) {
      // a refers into args, not into the reader, so it stays valid while the parser moves on.
      error = row->parse(a, reader, o);
    } else if (o.bJoin && !a.empty() && a[0] != '-') {
      o.bands.push_back(a);
    } else {
      error = "unknown option \"" + a + "\"";
    }
    // The first error ends the parsing, and o then holds whatever was read so far; it is
    // meaningful only when nothing is returned.
    if (error) return error;
  }
  // Help and version need no mode, so the combination is not judged. Malformed or unknown options
  // anywhere on the line have still been reported by the loop above.
  if (o.bHelp || o.bVersion) return std::nullopt;
  return CheckCombination(o, reader.sizeText);
}

// The libraries PNG files are written with belong to the version: frames rendered on
// machines whose PNG libraries differ need not have the same bytes.
std::string VersionText() {
  return std::string("plovenar ") + PLOVENAR_VERSION + " (" + PngLibraryVersions() + ")\n";
}

// The option lists come from kOptions, but the modes are written out by hand: rows of the Usage
// section are not passed to HelpOf. A new mode therefore needs its lines added here, while a new
// option shows up through its row.
std::string BatchUsage() {
  return std::string(
             "Usage: plovenar --render PARAMS.plv [options]\n"
             "       plovenar --open PICTURE [--operator NAME]... [--contour] [--anti-alias]\n"
             "                --output OUT\n"
             "       plovenar --zoom-sequence END.plv --frames N --output DIR/frame-%05d.png\n"
             "                [--zoom-per-frame F | --start-magnification M] [--range A-B]\n"
             "                [--skip-existing] [options]\n"
             "       plovenar --render PARAMS.plv --size WxH --tile I/N --output BAND.png\n"
             "       plovenar --join BAND.png... --output POSTER.png\n"
             "\n"
             "--render renders the parameter file to a picture without opening a window, exactly\n"
             "as \"Load Parameters\" and \"Save As\" would in a window of the given size.\n"
             "--open opens a BMP or PNG picture (and the parameter file beside it, if any) as\n"
             "File Open does, applies the operators and saves it: for batch work on existing\n"
             "pictures, and for converting between BMP and PNG.\n"
             "--zoom-sequence renders the frames of a zoom video towards the end view: the\n"
             "centre is the end view's, the magnification grows by the same factor from frame\n"
             "to frame, the last frame is the end view itself, and every frame keeps the end\n"
             "view's iteration limit (or --limit's; but see --auto-limit). Each frame gets its\n"
             "parameter file beside it. A frame's bytes do not depend on the range, the machine\n"
             "or the number of threads, so the frames can be split among processes and machines\n"
             "(scripts/render-frames.sh).\n"
             "--tile renders one horizontal band of a picture too large for one machine, and\n"
             "--join puts the bands together a row at a time: the poster is the same, byte for\n"
             "byte, as the picture rendered whole.\n"
             "\n"
             "Options:\n") +
         HelpOf(EHelpSection::Options) + "\nZoom sequences:\n" +
         HelpOf(EHelpSection::Sequences) + "\nPosters:\n" + HelpOf(EHelpSection::Posters) +
         "\n"
         "Exit status: 0 when the picture was written, 1 on an error (nothing is written;\n"
         "of a sequence, the frames before the one that failed stay), 2 for a usage error.\n"
         "Warnings (a setting the render could not use) go to standard error and the picture\n"
         "is still written. A progress bar is shown on standard error when it is a terminal;\n"
         "for a zoom sequence it also estimates the time the rest of the sequence takes.\n";
}
