// The magnifications a picture may have, wherever one comes from (a form, a file, the
// clipboard, the command line, a zoom): from 1e-300, below which the window's corners
// leave the range of doubles, to below 1e1000000, beyond which a centre would need more
// decimals than the program writes of it (2^20). Inside the range every exponent the deep
// place computes with (log2 of the magnification, the frame's power of two, the bits of
// its centre, the decimals printed) stays far from the limits of an int, of an int64 and
// of MPFR's default exponent range (±2^30 − 1).
#pragma once

#include <string>

constexpr double kLeastMagnification = 1e-300;
// Magnifications lie below 10^kMagnificationExponentLimit.
constexpr int kMagnificationExponentLimit = 1000000;

// A finite magnification from kLeastMagnification on (every double is below the limit).
bool IsMagnificationInRange(double dMagnification);

// A decimal number as the deep lines hold one (IsDecimalNumber) that lies in the range,
// told from its digits and exponent, whatever their length.
bool IsMagnificationInRange(const std::string& decimal);

// "from 1e-300 to below 1e1000000", for the messages that refuse one.
std::string MagnificationRangeText();
