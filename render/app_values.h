// CAppValues: the few values every window of one run shares. The session owns one and
// hands it to each view; nothing else holds application-wide state.
#pragma once

#include <string>

struct CAppValues {
  int g_nDefaultWidth = 320;   // size of the next new view
  int g_nDefaultHeight = 240;
  int g_bNewViewOnZoom = 1;    // Zoom and Draw Julia open a new window
  int g_bSpawnPending = 0;     // a new window is being opened from the transfer file
  int g_bSpawnJulia = 0;       // ... and it is a Julia spawn
  int g_nRenderThreads = 0;    // threads a render uses; 0: one per processor core
  int g_bAsyncSteps = 0;       // the window's steps hand units to the workers and commit
                               // them at a later step instead of waiting for them
  int g_bSessionFiles = 0;     // a windowed session keeps its fixed-name files (seed picture
                               // and parameters); command-line renders never do
  int g_bKeepPlanes = 1;       // renders keep the planes for recolouring; a command-line
                               // render, which is never recoloured, does without them
  int g_nUnitsPerStep = 1;     // units a step that waits for its workers computes at once:
                               // one keeps a window's steps short; a command-line render,
                               // which no window waits on, takes several
  std::string g_strTransferFile = "Gorvel.tmp";
  std::string g_strSessionParams = "Gorvel.plv";
  std::string g_strSessionColors = "Gorvel.clr";
};
