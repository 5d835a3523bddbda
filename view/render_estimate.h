// What a progress display says beside its bar: the time the work has taken and, once part
// of it is done, about how long the rest takes at the pace so far.
#pragma once

#include <string>

// "0.4 s", "12 s", "3 min 05 s", "2 h 03 min".
std::string DurationText(double dSeconds);

// The seconds the rest of a piece of work takes when its share dDone (0 .. 1) took
// dSeconds; negative when nothing is done yet to tell.
double RemainingSeconds(double dSeconds, double dDone);

// "1.2 s · about 3 s left": dElapsed the whole work so far, dPhase and dDone the time and
// share of the part now running (the estimate is that part's).
std::string ProgressText(double dElapsed, double dPhase, double dDone);
