/*
 * Turns seconds into short text and extrapolates the time left at a steady pace; ProgressText
 * joins the two and drops the estimate when RemainingSeconds returns a negative.
 */
#include "view/render_estimate.h"

#include <cmath>
#include <cstdio>

std::string DurationText(double dSeconds) {
  char text[48];
  const double s = std::isfinite(dSeconds) && dSeconds > 0 ? dSeconds : 0.0;
  // The limit lies below 10 so that rounding cannot widen the text: 9.97 goes on to the next
  // branch as "10 s", not "10.0 s".
  if (s < 9.95) {
    std::snprintf(text, sizeof text, "%.1f s", s);
  } else if (s < 59.5) {
    std::snprintf(text, sizeof text, "%.0f s", s);
  } else if (s < 3600) {
    // Rounded before the split, so the seconds part never reads 60: 119.7 becomes 120, "2 min 00
    // s".
    const long n = std::lround(s);
    std::snprintf(text, sizeof text, "%ld min %02ld s", n / 60, n % 60);
  } else {
    const long n = std::lround(s / 60);
    std::snprintf(text, sizeof text, "%ld h %02ld min", n / 60, n % 60);
  }
  return text;
}

double RemainingSeconds(double dSeconds, double dDone) {
  // The negated comparisons also catch NaN, for which a plain dDone <= 0 would be false.
  if (!(dDone > 0) || !(dSeconds >= 0) || !std::isfinite(dSeconds)) return -1;
  if (dDone >= 1) return 0;
  // 30 s for a share of 0.25 leaves 30 * 0.75 / 0.25 = 90 s.
  return dSeconds * (1 - dDone) / dDone;
}

std::string ProgressText(double dElapsed, double dPhase, double dDone) {
  std::string text = DurationText(dElapsed);
  const double dLeft = RemainingSeconds(dPhase, dDone);
  if (dLeft >= 0) text += " \u00b7 about " + DurationText(dLeft) + " left";
  return text;
}
