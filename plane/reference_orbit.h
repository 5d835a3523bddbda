// CReferenceOrbit: one orbit of z ← zⁿ + c iterated in arbitrary precision, for deep
// pictures whose pixels differ from it by less than a double can tell from the centre.
// The pixels then iterate only their small difference from it, in hardware floating point
// (frm_core's _formulae_perturbed); the orbit is kept rounded to doubles, which is all they
// need of it, as its values are of the order of the bailout.
#pragma once

#include <atomic>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "plane/complex_plane.h"

// Where a deep picture is: its centre as decimal strings of any length.
struct CDeepCentre {
  std::string re = "0";
  std::string im = "0";
};

class CReferenceOrbit {
 public:
  // Iterates from z0 at c, until |z|² exceeds dBailout or nMaxIter steps were made. From
  // z0 = 0, the critical point, any pixel may restart on the orbit from its beginning
  // (Mandelbrot pictures need only that one; a Julia picture starts its pixels on an orbit
  // from its centre and restarts them on the one from 0). false when c or z0 is not a
  // number, or when *cancel became true on the way.
  bool Compute(const CDeepCentre& c, int nPower, int nMaxIter, double dBailout, long nBits,
               const std::atomic<bool>* cancel = nullptr, const CDeepCentre& z0 = {},
               std::atomic<int>* pnDone = nullptr);

  // The same orbit, continued to nMaxIter steps (an orbit that escaped is already whole).
  bool Extend(int nMaxIter, const std::atomic<bool>* cancel = nullptr,
              std::atomic<int>* pnDone = nullptr);
  // Called on the computing thread every 2^14 steps, so that progress can be shown.
  void SetProgress(std::function<void()> progress) { m_progress = std::move(progress); }

  // Steps made: the orbit holds Steps() + 1 values.
  int Steps() const { return static_cast<int>(m_orbit.size()) - 1; }

  // Z_0 = z0, Z_1 = z0ⁿ + c, … as doubles; the last is the first beyond the bailout when
  // the orbit escaped.
  const std::vector<CComplex>& Orbit() const { return m_orbit; }
  bool Escaped() const { return m_bEscaped; }
  // The step from which the orbit stands exactly still (its next value is the same in full
  // precision), or INT_MAX.
  int StillFrom() const { return m_nStillFrom; }

 private:
  bool Iterate(const CDeepCentre& z, int nSteps, const std::atomic<bool>* cancel,
               std::atomic<int>* pnDone);

  std::vector<CComplex> m_orbit;
  bool m_bEscaped = false;
  int m_nStillFrom = INT_MAX;
  int m_nPower = 2;
  // What continuing needs: c, the bailout, the precision and the last value in full.
  CDeepCentre m_c, m_last;
  std::function<void()> m_progress;
  double m_dBailout = 4;
  long m_nBits = 64;
};
