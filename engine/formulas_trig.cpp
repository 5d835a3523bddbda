// Formulas 46..51: complex sine, cosine and logarithm in the convergence loop. Each line
// of a step overwrites z in turn.
#include "engine/formulas.h"
#include "engine/orbit_loops.h"

namespace frm {

// 46.) z = ccos(z·c)·c
void Formula46(EngineState& s) {
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) { return Mul(CCos(Mul(z, c)), c); });
}

// 47.) z = csin(z·z); z = (z·z)/2; z = z·z + c. The label's "*z" is the sine itself.
void Formula47(EngineState& s) {
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex w = Div(Sq(CSin(Sq(z))), 2.0);
    return Add(Sq(w), c);
  });
}

// 48.) z = clog(csin(z·z)) + c
void Formula48(EngineState& s) {
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) { return Add(CLog(CSin(Sq(z))), c); });
}

// 49.) from the old z: z = (c·z)·(cos(zy), 0) + (z·z)·(sin(zx), 0) + c
void Formula49(EngineState& s) {
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex a = Mul(Mul(c, z), Real(RealCos(z.y)));
    const Complex b = Mul(Sq(z), Real(RealSin(z.x)));
    return Add(Add(a, b), c);
  });
}

// 50.) z = csin(z)·c, where c was replaced by ccos(c) once before the orbit
void Formula50(EngineState& s) {
  s.c = CCos(s.c);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) { return Mul(CSin(z), c); });
}

// 51.) z = csin(z⁴)·c with z⁴ as (z·z)·(z·z)
void Formula51(EngineState& s) {
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) { return Mul(CSin(Sq(Sq(z))), c); });
}

}  // namespace frm
