// The view's side of the gradient colour rule: turning it on and off, and new gradients,
// which recolour the picture from its planes without computing a pixel.
#include "view/plovenar_view.h"

void CPlovenarView::OnGradient() {
  m_params.m_gradient.bOn = !m_params.m_gradient.bOn;
  RequestRender();
}

void CPlovenarView::SetGradient(const CGradient& g) {
  const CGradient old = m_params.m_gradient;
  if (g == old) return;
  m_params.m_gradient = g;
  // Renders compute the distance estimate only while shading is on: shading turned on
  // needs one; a new width or shading turned off recolours.
  const bool bShadingNew = g.dDistanceShading > 0 && !(old.dDistanceShading > 0);
  if (old.bOn && g.bOn && !bShadingNew && m_planes.Continuous() && PlanesFitPicture() &&
      !m_progress.Requested()) {
    RemapColors();
    return;
  }
  if (old.bOn || g.bOn) RequestRender();
}
