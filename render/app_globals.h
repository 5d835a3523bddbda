// The few values all windows of a run share.
#pragma once

#include <string>

inline int g_nDefaultWidth = 320;   // size of the next new view
inline int g_nDefaultHeight = 240;
inline int g_bNewViewOnZoom = 1;    // Zoom and Draw Julia open a new window
inline int g_bSpawnPending = 0;     // a new window is being opened from the transfer file
inline int g_bSpawnJulia = 0;       // ... and it is a Julia spawn
inline int g_bBusy = 0;             // a view is rendering or cycling: keep the ticks coming
inline int g_bSessionFiles = 0;     // a windowed session keeps its fixed-name files (seed
                                    // picture and parameters); batch renders never do
inline std::string g_strTransferFile = "Gorvel.tmp";
inline std::string g_strSessionParams = "Gorvel.plv";
inline std::string g_strSessionColors = "Gorvel.clr";
