#include "engine/color_methods.h"

namespace frm {

void RunColorMethod(EngineState&) {}

}  // namespace frm
