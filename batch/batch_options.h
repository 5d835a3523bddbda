// The command line of the renderer: what it was asked to do, or why the request is unusable.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "image/kernel.h"

struct CBatchStep {
  enum class EKind { Operator, Contour } kind;
  EKernelPreset preset;
};

struct CBatchOptions {
  std::string strParams;   // --render: a parameter file to render
  std::string strPicture;  // --open: a picture to open instead
  std::string strOutput;   // a zoom sequence's: a pattern with one %d (or %05d …)
  std::string strColors;
  // --center RE IM and --magnification M: the place, over the file's window.
  std::string strCenterRe, strCenterIm;
  std::string strMagnification;
  int nWidth = 320;
  int nHeight = 240;
  bool bSizeGiven = false;
  int nThreads = 0;               // 0: one per CPU the process may use
  int nLimit = 0;                 // --limit N: the iteration limit, over the file's; 0: the file's
  bool bAutoLimit = false;        // --auto-limit: a sequence's frames follow the automatic rule
  std::vector<CBatchStep> steps;  // in the order given
  bool bAntiAlias = false;
  bool bHelp = false;
  bool bVersion = false;

  // --zoom-sequence END.plv: frames towards the end view, numbered from 1.
  std::string strSequenceEnd;
  int nFrames = 0;
  std::string strZoomPerFrame;       // the factor from frame to frame, or
  std::string strStartMagnification; // the first frame's magnification (default 1)
  int nRangeFirst = 0, nRangeLast = 0;  // --range A-B; 0: every frame
  bool bSkipExisting = false;

  // --tile I/N: band I of N (from the top) of the picture of --size.
  int nTile = 0, nTiles = 0;

  // --join BAND.png …: bands put together into --output.
  bool bJoin = false;
  std::vector<std::string> bands;
};

// The largest side of a picture rendered whole, and of one rendered in bands, whose bands
// each hold no more pixels than the largest whole picture.
constexpr int kMaxSide = 32000;
constexpr int kMaxBandedSide = 1000000;

// The output of frame k of a zoom sequence: the pattern with its %d conversion replaced.
std::string FramePath(const std::string& pattern, int k);

// "plovenar 0.1 (libpng 1.6.39, zlib 1.2.13)": the program's name and version, with
// the PNG libraries its files depend on.
std::string VersionText();

// Fills o from the arguments (without the program name); the reason when they are unusable.
std::optional<std::string> ParseBatchOptions(const std::vector<std::string>& args,
                                             CBatchOptions& o);

// The --help text.
std::string BatchUsage();
