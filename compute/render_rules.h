// What a render of a parameter set follows, the same in a window and on the command line:
// the window its centre and magnification give, how a set read from a file is taken, the
// rules of every pixel, and whether it goes deep.
#pragma once

#include <memory>
#include <string>

#include "base/geometry.h"
#include "persist/parameter_set.h"
#include "compute/deep_render.h"
#include "compute/formula_library.h"
#include "plane/picture_band.h"
#include "compute/pixel_pipeline.h"
#include "plane/complex_plane.h"

// The window the set's centre and magnification give a whole picture of size whole (the
// square ±2 for the first render after Draw Julia), written into its window lines.
void ComputeWindowOf(CParameterSet& p, CSize whole);
void SetWindowOf(CParameterSet& p, const CPlaneRect& window);
// The magnification the set's window lines give at whole.
void MagnificationFromWindowOf(CParameterSet& p, CSize whole);
// A set read from a file, taken as a view takes it: the place from the deep lines, or the
// window; a fresh Julia set about the origin. juliaSeed becomes the Julia rectangle's
// middle in Julia mode.
void TakeParameterSetAs(CParameterSet& p, const CParameterSet& set, CComplex& juliaSeed,
                        CSize whole, bool bJuliaSpawn);

CMapRule MapRuleOf(const CParameterSet& p, CComplex juliaSeed);
CColorRule ColorRuleOf(const CParameterSet& p);
// What every recipe of the set shares; gradient keeps the gradient made ready while it is
// the set's. image is the picture's size (a band's, not the whole's).
CPixelRecipe RecipeOfSet(const CParameterSet& p, const CFormulaLibrary& library,
                         CComplex juliaSeed, CSize image,
                         std::shared_ptr<const CGradientTable>& gradient);
// The plane coordinates of the columns, and of rows nFirstRow .. nFirstRow + nRows − 1
// (all when nRows is −1), of a picture of size showing window.
std::shared_ptr<const CPlaneTables> PlaneTablesFor(const CPlaneRect& window, CSize size,
                                                   int nFirstRow = 0, int nRows = -1);
// The iteration limit handed to the engine: for the statistics filters never past the
// arrays made for the render.
int EngineLimitOf(const CParameterSet& p, int nOrbitArraySize);

// A render of the set at size (of band, within whole) goes deep: its reference orbits to
// come, or none. A formula the deep path does not cover leaves a status text.
std::shared_ptr<CDeepRender> DeepRenderOf(const CParameterSet& p, const CFormulaLibrary& library,
                                          CSize size, const CPictureBand& band, int nLimit,
                                          std::string& strStatus);
