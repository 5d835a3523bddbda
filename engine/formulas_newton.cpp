// Formulas 18..25 and 36..45: Newton steps z ← z − N/D of low order, in the convergence
// loop. N and D keep the grouping of their terms as the formula states them: the grouping
// decides the rounding.
#include "engine/formulas.h"
#include "engine/newton_step.h"
#include "engine/orbit_loops.h"

namespace frm {

// 18.) start −z/3; N = z³ + z²·c − z + c, D = 3·z² + (2·c)·z − 1
void Formula18(EngineState& s) {
  s.z = Div(Neg(s.z), 3.0);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z);
    const Complex n = Add(Sub(Add(Mul(z2, z), Mul(z2, c)), z), c);
    const Complex d = Sub(Add(Mul(3.0, z2), Mul(Mul(2.0, c), z)), 1.0);
    return NewtonStep(z, n, d);
  });
}

// 19.) start −z/3; N = z³ + z²·c + z + c, D = 3·z² + (2·c)·z + 1
void Formula19(EngineState& s) {
  s.z = Div(Neg(s.z), 3.0);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z);
    const Complex n = Add(Add(Add(Mul(z2, z), Mul(z2, c)), z), c);
    const Complex d = Add(Add(Mul(3.0, z2), Mul(Mul(2.0, c), z)), 1.0);
    return NewtonStep(z, n, d);
  });
}

// 20.) start z/2; N = z⁴ − z³·c − z − c, D = 4·z³ − (3·z²)·c − 1
void Formula20(EngineState& s) {
  s.z = Div(s.z, 2.0);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z), z3 = Mul(z2, z), z4 = Sq(z2);
    const Complex n = Sub(Sub(Sub(z4, Mul(z3, c)), z), c);
    const Complex d = Sub(Sub(Mul(4.0, z3), Mul(Mul(3.0, z2), c)), 1.0);
    return NewtonStep(z, n, d);
  });
}

// 21.) start −1/(3·z); N = z³·c + z² + z + c, D = (3·z²)·c + 2·z + 1
void Formula21(EngineState& s) {
  s.z = Div(-1.0, Mul(3.0, s.z));
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z), z3 = Mul(z2, z);
    const Complex n = Add(Add(Add(Mul(z3, c), z2), z), c);
    const Complex d = Add(Add(Mul(Mul(3.0, z2), c), Mul(2.0, z)), 1.0);
    return NewtonStep(z, n, d);
  });
}

// 22.) start −0.5 in Mandelbrot mode; N = z³·c + z⁴·c + z + c, D = (4·z³)·c + (3·z²)·c + 1
void Formula22(EngineState& s) {
  if (s.bJulia == 0) s.z = Complex{-0.5, 0.0};
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z), z3 = Mul(z2, z), z4 = Sq(z2);
    const Complex n = Add(Add(Add(Mul(z3, c), Mul(z4, c)), z), c);
    const Complex d = Add(Add(Mul(Mul(4.0, z3), c), Mul(Mul(3.0, z2), c)), 1.0);
    return NewtonStep(z, n, d);
  });
}

// 23.) start −0.5/z; N = z³ + z⁴·c + z + c, D = (4·z³)·c + 3·z² + 1
void Formula23(EngineState& s) {
  s.z = Div(-0.5, s.z);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z), z3 = Mul(z2, z), z4 = Sq(z2);
    const Complex n = Add(Add(Add(z3, Mul(z4, c)), z), c);
    const Complex d = Add(Add(Mul(Mul(4.0, z3), c), Mul(3.0, z2)), 1.0);
    return NewtonStep(z, n, d);
  });
}

// 24.) start −z/3; N = z²·c + z³ + c, D = 3·z² + (2·z)·c
void Formula24(EngineState& s) {
  s.z = Div(Neg(s.z), 3.0);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z), z3 = Mul(z2, z);
    const Complex n = Add(Add(Mul(z2, c), z3), c);
    const Complex d = Add(Mul(3.0, z2), Mul(Mul(2.0, z), c));
    return NewtonStep(z, n, d);
  });
}

// 25.) start −z/2; N = z³·c + z⁴ + c, D = 4·z³ + (3·z²)·c
void Formula25(EngineState& s) {
  s.z = Div(Neg(s.z), 2.0);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z), z3 = Mul(z2, z), z4 = Sq(z2);
    const Complex n = Add(Add(Mul(z3, c), z4), c);
    const Complex d = Add(Mul(4.0, z3), Mul(Mul(3.0, z2), c));
    return NewtonStep(z, n, d);
  });
}

// 36.) N = z⁴·c − z + c, D = (4·z³)·c
void Formula36(EngineState& s) {
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z), z3 = Mul(z2, z), z4 = Sq(z2);
    const Complex n = Add(Sub(Mul(z4, c), z), c);
    const Complex d = Mul(Mul(4.0, z3), c);
    return NewtonStep(z, n, d);
  });
}

// 37.) N = z³ − z + c, D = 3·z²
void Formula37(EngineState& s) {
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z);
    const Complex n = Add(Sub(Mul(z2, z), z), c);
    return NewtonStep(z, n, Mul(3.0, z2));
  });
}

// 38.) N = z³·c − z·c − 1, D = (3·z²)·c
void Formula38(EngineState& s) {
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z);
    const Complex n = Sub(Sub(Mul(Mul(z2, z), c), Mul(z, c)), 1.0);
    return NewtonStep(z, n, Mul(Mul(3.0, z2), c));
  });
}

// 39.) N = z³·c − z²·c − 1, D = (3·z²)·c
void Formula39(EngineState& s) {
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z);
    const Complex n = Sub(Sub(Mul(Mul(z2, z), c), Mul(z2, c)), 1.0);
    return NewtonStep(z, n, Mul(Mul(3.0, z2), c));
  });
}

// 40.) z1 = z − (z³·c − 1)/((3·z²)·c); then the extra squaring z = z1²·c + c
void Formula40(EngineState& s) {
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z);
    const Complex z1 = NewtonStep(z, Sub(Mul(Mul(z2, z), c), 1.0), Mul(Mul(3.0, z2), c));
    return Add(Mul(Sq(z1), c), c);
  });
}

// 41.) N = z³·c − z − 1, D = (3·z²)·c − z
void Formula41(EngineState& s) {
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z);
    const Complex n = Sub(Sub(Mul(Mul(z2, z), c), z), 1.0);
    const Complex d = Sub(Mul(Mul(3.0, z2), c), z);
    return NewtonStep(z, n, d);
  });
}

// 42.) N = z³·c − z·c − 1, D = (3·z²)·c − z
void Formula42(EngineState& s) {
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z);
    const Complex n = Sub(Sub(Mul(Mul(z2, z), c), Mul(z, c)), 1.0);
    const Complex d = Sub(Mul(Mul(3.0, z2), c), z);
    return NewtonStep(z, n, d);
  });
}

// 43.) N = z³·c − z² − 1, D = (3·z²)·c − 3·z² − 3·z
void Formula43(EngineState& s) {
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z);
    const Complex n = Sub(Sub(Mul(Mul(z2, z), c), z2), 1.0);
    const Complex d = Sub(Sub(Mul(Mul(3.0, z2), c), Mul(3.0, z2)), Mul(3.0, z));
    return NewtonStep(z, n, d);
  });
}

// 44.) N = z³·c − z²·c − 1, D = (3·z²)·c − z·c − z
void Formula44(EngineState& s) {
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z);
    const Complex n = Sub(Sub(Mul(Mul(z2, z), c), Mul(z2, c)), 1.0);
    const Complex d = Sub(Sub(Mul(Mul(3.0, z2), c), Mul(z, c)), z);
    return NewtonStep(z, n, d);
  });
}

// 45.) z1 = z − (z³ − z)/(3·z² − 1); then z = z1²·c
void Formula45(EngineState& s) {
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z);
    const Complex z1 = NewtonStep(z, Sub(Mul(z2, z), z), Sub(Mul(3.0, z2), 1.0));
    return Mul(Sq(z1), c);
  });
}

}  // namespace frm
