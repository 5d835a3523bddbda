// Formulas 1..17: Mandelbrot and Nova variants in the convergence loop, powers and
// Phoenix forms in the bailout loop. Each step follows its formula term by term.
#include "engine/formulas.h"
#include "engine/orbit_loops.h"

namespace frm {

namespace {

constexpr Complex kOne{1.0, 0.0};
constexpr Complex kPlusI{0.0, 1.0};   // rotation of formula 3
constexpr Complex kMinusI{0.0, -1.0};  // rotation of formulas 15..17

Complex Cube(Complex z) { return Mul(Sq(z), z); }

}  // namespace

// 01.) z = z² + c
void Formula01(EngineState& s) {
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) { return Add(Sq(z), c); }, SquareMayGrow{});
}

// 02.) Nova: z = z − (z·z² − 1)/(3·z²) + c, from 1 in Mandelbrot mode
void Formula02(EngineState& s) {
  if (s.bJulia == 0) s.z = kOne;
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z);
    return Add(Sub(z, Div(Sub(Mul(z, z2), 1.0), Mul(3.0, z2))), c);
  });
}

// 03.) Ushiki's Phoenix, rotated by i
void Formula03(EngineState& s) {
  s.z = Mul(s.z, kPlusI);
  s.c = Mul(s.c, kPlusI);
  const Complex c = s.c;
  Complex z2{0.0, 0.0};
  BailoutLoop(s, [c, &z2](Complex z) {
    const Complex z1 = Add(Sub(Sq(z), Mul(0.5, z)), c);
    const Complex t = Add(Sub(Sq(z1), Mul(0.5, z2)), c);
    z2 = z1;
    return t;
  });
}

// 04.) Talis: z = z²/(1 + z) + c
void Formula04(EngineState& s) {
  const Complex c = s.c;
  BailoutLoop(s, [c](Complex z) { return Add(Div(Sq(z), Add(kOne, z)), c); });
}

// 05.) z = ((z·z² − z − 1)/(3·z² − 1) − z)·c
void Formula05(EngineState& s) {
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z);
    const Complex q = Div(Sub(Sub(Mul(z, z2), z), 1.0), Sub(Mul(3.0, z2), 1.0));
    return Mul(Sub(q, z), c);
  });
}

// 06.) z = z − ((c − 1)·z + z·z² − c)/(3·z² + c − 1), from 0 in Mandelbrot mode
void Formula06(EngineState& s) {
  if (s.bJulia == 0) s.z = Complex{0.0, 0.0};
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z);
    const Complex n = Sub(Add(Mul(Sub(c, 1.0), z), Mul(z, z2)), c);
    const Complex d = Sub(Add(Mul(3.0, z2), c), 1.0);
    return Sub(z, Div(n, d));
  });
}

// 07.) z = z − (c·z + z³ − z − c)/((3·z)·z + c − 1) + c, from 0 in Mandelbrot mode
void Formula07(EngineState& s) {
  if (s.bJulia == 0) s.z = Complex{0.0, 0.0};
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex n = Sub(Sub(Add(Mul(c, z), Cube(z)), z), c);
    const Complex d = Sub(Add(Mul(Mul(3.0, z), z), c), 1.0);
    return Add(Sub(z, Div(n, d)), c);
  });
}

// 08.) Nova variant: z = z − (z·z³ − z)/(4·z³ − 1) + c, from 1 in Mandelbrot mode
void Formula08(EngineState& s) {
  if (s.bJulia == 0) s.z = kOne;
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex t = Cube(z);
    return Add(Sub(z, Div(Sub(Mul(z, t), z), Sub(Mul(4.0, t), 1.0))), c);
  });
}

// 09.) Nova variant: z = z − (z·z³ − z)/(4·z³ − z) + c, from 1 in Mandelbrot mode
void Formula09(EngineState& s) {
  if (s.bJulia == 0) s.z = kOne;
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex t = Cube(z);
    return Add(Sub(z, Div(Sub(Mul(z, t), z), Sub(Mul(4.0, t), z))), c);
  });
}

// 10.) z = z³ + c
void Formula10(EngineState& s) {
  const Complex c = s.c;
  BailoutLoop(s, [c](Complex z) { return Add(Cube(z), c); });
}

// 11.) z = ((z·z)·z)·z + c
void Formula11(EngineState& s) {
  const Complex c = s.c;
  BailoutLoop(s, [c](Complex z) { return Add(Mul(Mul(Mul(z, z), z), z), c); });
}

// 12.) z = z⁵ + c by four successive multiplications by z
void Formula12(EngineState& s) {
  const Complex c = s.c;
  BailoutLoop(s, [c](Complex z) {
    return Add(Mul(Mul(Mul(Mul(z, z), z), z), z), c);
  });
}

// 13.) z = z⁶ + c by five successive multiplications by z
void Formula13(EngineState& s) {
  const Complex c = s.c;
  BailoutLoop(s, [c](Complex z) {
    return Add(Mul(Mul(Mul(Mul(Mul(z, z), z), z), z), z), c);
  });
}

// 14.) z1 = z² + c; z = c·z2 + z²; z2 = z1 (z2 keeps z² + c of the old z)
void Formula14(EngineState& s) {
  const Complex c = s.c;
  Complex z2 = kOne;
  BailoutLoop(s, [c, &z2](Complex z) {
    const Complex zz = Sq(z);
    const Complex z1 = Add(zz, c);
    const Complex next = Add(Mul(c, z2), zz);
    z2 = z1;
    return next;
  });
}

// 15.) Phoenix II: z = Im(c)·z2 + (z² + Re(c)); z2 = old z; rotated by −i
void Formula15(EngineState& s) {
  s.z = Mul(s.z, kMinusI);
  s.c = Mul(s.c, kMinusI);
  const Complex re = Real(s.c.x);
  const Complex im = Real(s.c.y);
  Complex z2{0.0, 0.0};
  BailoutLoop(s, [re, im, &z2](Complex z) {
    const Complex t = Add(Mul(im, z2), Add(Sq(z), re));
    z2 = z;
    return t;
  });
}

// 16.) Phoenix III: z = Im(c)·z2 + (z³ + Re(c)); z2 = old z; rotated by −i
void Formula16(EngineState& s) {
  s.z = Mul(s.z, kMinusI);
  s.c = Mul(s.c, kMinusI);
  const Complex re = Real(s.c.x);
  const Complex im = Real(s.c.y);
  Complex z2{0.0, 0.0};
  BailoutLoop(s, [re, im, &z2](Complex z) {
    const Complex t = Add(Mul(im, z2), Add(Cube(z), re));
    z2 = z;
    return t;
  });
}

// 17.) Phoenix IV: z = Im(c)·z2 + (0.5·Re(c) + z³); z2 = old z. In Mandelbrot mode only c
// is rotated; z2 starts as the (possibly rotated) start value.
void Formula17(EngineState& s) {
  if (s.bJulia != 0) s.z = Mul(s.z, kMinusI);
  s.c = Mul(s.c, kMinusI);
  const Complex halfRe = Mul(Real(0.5), Real(s.c.x));
  const Complex im = Real(s.c.y);
  Complex z2 = s.z;
  BailoutLoop(s, [halfRe, im, &z2](Complex z) {
    const Complex t = Add(Mul(im, z2), Add(halfRe, Cube(z)));
    z2 = z;
    return t;
  });
}

}  // namespace frm
