// Colour cycling: whether it runs, each channel's direction, and the mode the colour
// controls show ("Forward" or "Reverse").
#pragma once

#include "persist/parameter_set.h"

struct CColorCycling {
  bool bOn = false;
  bool bUp[3] = {true, true, true};  // red, green, blue
  bool bForward = true;

  // One step: each start value moves by its step, up until it would pass 255, then down
  // until it would pass 0.
  void Step(CParameterSet& p) {
    Bounce(p.m_nStartRed, p.m_nStepRed, bUp[0]);
    Bounce(p.m_nStartGreen, p.m_nStepGreen, bUp[1]);
    Bounce(p.m_nStartBlue, p.m_nStepBlue, bUp[2]);
  }
  // "Forward" or "Reverse" pressed: a change of mode turns all three channels around.
  void TurnTo(bool bNowForward) {
    if (bForward == bNowForward) return;
    for (bool& up : bUp) up = !up;
    bForward = bNowForward;
  }
  void Restart() { bUp[0] = bUp[1] = bUp[2] = true; }

 private:
  static void Bounce(int& nStart, int nStep, bool& bGoingUp) {
    if (bGoingUp) {
      const int t = nStart + nStep;
      if (t > 255) {
        bGoingUp = false;
        nStart -= nStep;
      } else {
        nStart = t;
      }
    } else {
      const int t = nStart - nStep;
      if (t < 0) {
        bGoingUp = true;
        nStart += nStep;
      } else {
        nStart = t;
      }
    }
  }
};
