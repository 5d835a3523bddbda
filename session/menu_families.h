// The popups of the command families (formulas, filters and fractal-dimension variants,
// colour methods), with their labels.
#pragma once

#include "session/command_catalogue.h"

CMenuEntry DrawPopup();
CMenuEntry FilterPopupLow();    // "Filter0-14"
CMenuEntry FilterPopupHigh();   // "Filter15-26"
CMenuEntry FDimensionPopup();   // "F-Dimension"
CMenuEntry ColorMethodPopupLow();   // "Color-1"
CMenuEntry ColorMethodPopupHigh();  // "Color-2"
