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
  std::string strOutput;
  std::string strColors;
  // --center RE IM and --magnification M: the place, over the file's window.
  std::string strCenterRe, strCenterIm;
  std::string strMagnification;
  int nWidth = 320;
  int nHeight = 240;
  bool bSizeGiven = false;
  int nThreads = 0;               // 0: one per processor core
  std::vector<CBatchStep> steps;  // in the order given
  bool bAntiAlias = false;
  bool bHelp = false;
  bool bVersion = false;
};

// "plovenar 0.1": the program's name and version.
std::string VersionText();

// Fills o from the arguments (without the program name); the reason when they are unusable.
std::optional<std::string> ParseBatchOptions(const std::vector<std::string>& args,
                                             CBatchOptions& o);

// The --help text.
std::string BatchUsage();
