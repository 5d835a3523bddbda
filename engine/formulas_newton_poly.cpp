// Formulas 26..35 and 52..60: Newton steps for polynomials of high order, in the
// convergence loop. The powers come from the squares z², z⁴, z⁸, z¹⁶ and products of
// them with one or two further factors z or z², never from long runs of multiplications.
#include "engine/formulas.h"
#include "engine/newton_step.h"
#include "engine/orbit_loops.h"

namespace frm {

namespace {

// z⁵, z⁴, z³
TopPowers Powers5(Complex z) {
  const Complex z2 = Sq(z), z4 = Sq(z2);
  return {Mul(z4, z), z4, Mul(z2, z)};
}

// z⁶, z⁵, z⁴
TopPowers Powers6(Complex z) {
  const Complex z2 = Sq(z), z4 = Sq(z2);
  return {Mul(z4, z2), Mul(z4, z), z4};
}

// z⁷, z⁶, z⁵
TopPowers Powers7(Complex z) {
  const Complex z2 = Sq(z), z4 = Sq(z2), z6 = Mul(z4, z2);
  return {Mul(z6, z), z6, Mul(z4, z)};
}

// z⁸, z⁷, z⁶
TopPowers Powers8(Complex z) {
  const Complex z2 = Sq(z), z4 = Sq(z2), z6 = Mul(z4, z2);
  return {Sq(z4), Mul(z6, z), z6};
}

// z⁹ as z⁸·z, z⁸, z⁷
TopPowers Powers9(Complex z) {
  const Complex z2 = Sq(z), z4 = Sq(z2), z8 = Sq(z4);
  return {Mul(z8, z), z8, Mul(Mul(z4, z2), z)};
}

// z¹³, z¹², z¹¹
TopPowers Powers13(Complex z) {
  const Complex z2 = Sq(z), z4 = Sq(z2), z8 = Sq(z4), z12 = Mul(z8, z4);
  return {Mul(z12, z), z12, Mul(Mul(z8, z2), z)};
}

// z¹⁵, z¹⁴, z¹³
TopPowers Powers15(Complex z) {
  const Complex z2 = Sq(z), z4 = Sq(z2), z8 = Sq(z4), z12 = Mul(z8, z4);
  const Complex z14 = Mul(z12, z2);
  return {Mul(z14, z), z14, Mul(z12, z)};
}

// z²⁵, z²⁴, z²³
TopPowers Powers25(Complex z) {
  const Complex z2 = Sq(z), z4 = Sq(z2), z8 = Sq(z4), z16 = Sq(z8);
  const Complex z24 = Mul(z16, z8);
  return {Mul(z24, z), z24, Mul(Mul(Mul(z16, z4), z2), z)};
}

// z³⁸, z³⁷, z³⁶
TopPowers Powers38(Complex z) {
  const Complex z2 = Sq(z), z4 = Sq(z2), z8 = Sq(z4), z16 = Sq(z8);
  const Complex z36 = Mul(Mul(z16, z8), Mul(z8, z4));  // z²⁴·z¹²
  return {Mul(z36, z2), Mul(z36, z), z36};
}

// z⁵⁰, z⁴⁹, z⁴⁸
TopPowers Powers50(Complex z) {
  const Complex z2 = Sq(z), z4 = Sq(z2), z8 = Sq(z4), z16 = Sq(z8);
  const Complex z48 = Sq(Mul(z16, z8));  // (z²⁴)²
  return {Mul(z48, z2), Mul(z48, z), z48};
}

}  // namespace

// 26.) 5th order Newton Mset, start −(3·z)/5
void Formula26(EngineState& s) {
  s.z = ScaledStart(s.z, 3.0, 5.0);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) { return MsetStep(z, c, 5.0, Powers5(z)); });
}

// 27.) 7th order Newton Mset, start −(5·z)/7
void Formula27(EngineState& s) {
  s.z = ScaledStart(s.z, 5.0, 7.0);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) { return MsetStep(z, c, 7.0, Powers7(z)); });
}

// 28.) 9th order Newton Mset, start −(7·z)/9; z⁹ formed as z⁵·z⁴ (unlike formula 30)
void Formula28(EngineState& s) {
  s.z = ScaledStart(s.z, 7.0, 9.0);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z), z4 = Sq(z2);
    const TopPowers p{Mul(Mul(z4, z), z4), Sq(z4), Mul(Mul(z4, z2), z)};
    return MsetStep(z, c, 9.0, p);
  });
}

// 29.) 13th order Newton Mset, start −(11·z)/13
void Formula29(EngineState& s) {
  s.z = ScaledStart(s.z, 11.0, 13.0);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) { return MsetStep(z, c, 13.0, Powers13(z)); });
}

// 30.) "8th order" Newton Mset: the polynomial of formula 28 with z⁹ formed as z⁸·z
void Formula30(EngineState& s) {
  s.z = ScaledStart(s.z, 7.0, 9.0);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) { return MsetStep(z, c, 9.0, Powers9(z)); });
}

// 31.) Newton Diamond, start −(3·z)/5
void Formula31(EngineState& s) {
  s.z = ScaledStart(s.z, 3.0, 5.0);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) { return PolygonStep(z, c, 5.0, Powers5(z)); });
}

// 32.) Newton Pentagon, start −(2·z)/3
void Formula32(EngineState& s) {
  s.z = ScaledStart(s.z, 2.0, 3.0);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) { return PolygonStep(z, c, 6.0, Powers6(z)); });
}

// 33.) Newton Hexagon, start −(5·z)/7
void Formula33(EngineState& s) {
  s.z = ScaledStart(s.z, 5.0, 7.0);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) { return PolygonStep(z, c, 7.0, Powers7(z)); });
}

// 34.) Newton Octagon, start −(7·z)/9
void Formula34(EngineState& s) {
  s.z = ScaledStart(s.z, 7.0, 9.0);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) { return PolygonStep(z, c, 9.0, Powers9(z)); });
}

// 35.) 13th order Newton Flower, start −(11·z)/13
void Formula35(EngineState& s) {
  s.z = ScaledStart(s.z, 11.0, 13.0);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) { return FlowerStep(z, c, 13.0, Powers13(z)); });
}

// 52.) 8th order Newton flower, start −(3·z)/4
void Formula52(EngineState& s) {
  s.z = ScaledStart(s.z, 3.0, 4.0);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) { return FlowerStep(z, c, 8.0, Powers8(z)); });
}

// 53.) 6th order Newton Mset, start −(2·z)/3: N = z⁵·c + z⁶ − 1, D = 6·z⁵ + (5·z⁴)·c
void Formula53(EngineState& s) {
  s.z = ScaledStart(s.z, 2.0, 3.0);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const TopPowers p = Powers6(z);
    const Complex n = Sub(Add(Mul(p.zn1, c), p.zn), 1.0);
    return NewtonStep(z, n, LeadingDerivative(6.0, p, c));
  });
}

// 54.) 15th order Newton Mset flower, start −(13·z)/15
void Formula54(EngineState& s) {
  s.z = ScaledStart(s.z, 13.0, 15.0);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) { return FlowerStep(z, c, 15.0, Powers15(z)); });
}

// 55.) 4th order Newton's apple, start 1/(4·z):
// N = (4·z³)·c − 3·z² − 2·z, D = (12·z²)·c − 6·z − 2
void Formula55(EngineState& s) {
  s.z = Div(1.0, Mul(4.0, s.z));
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z), z3 = Mul(z2, z);
    const Complex n = Sub(Sub(Mul(Mul(4.0, z3), c), Mul(3.0, z2)), Mul(2.0, z));
    const Complex d = Sub(Sub(Mul(Mul(12.0, z2), c), Mul(6.0, z)), 2.0);
    return NewtonStep(z, n, d);
  });
}

// 56.) 25th order Newton Mset flower, start −(23·z)/25
void Formula56(EngineState& s) {
  s.z = ScaledStart(s.z, 23.0, 25.0);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) { return FlowerStep(z, c, 25.0, Powers25(z)); });
}

// 57.) 38th order Newton Mset flower, start −(18·z)/19
void Formula57(EngineState& s) {
  s.z = ScaledStart(s.z, 18.0, 19.0);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) { return FlowerStep(z, c, 38.0, Powers38(z)); });
}

// 58.) 50th order Newton Mset flower, start −(24·z)/25
void Formula58(EngineState& s) {
  s.z = ScaledStart(s.z, 24.0, 25.0);
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) { return FlowerStep(z, c, 50.0, Powers50(z)); });
}

// 59.) 5th order Newton Mset, start −1/(2·z): N = 5·z⁴ + (6·z⁵)·c − 1, D = (30·z⁴)·c + 20·z³
void Formula59(EngineState& s) {
  s.z = Div(-1.0, Mul(2.0, s.z));
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const TopPowers p = Powers5(z);  // z⁵, z⁴, z³
    const Complex n = Sub(Add(Mul(5.0, p.zn1), Mul(Mul(6.0, p.zn), c)), 1.0);
    const Complex d = Add(Mul(Mul(30.0, p.zn1), c), Mul(20.0, p.zn2));
    return NewtonStep(z, n, d);
  });
}

// 60.) 18th order Newton Mset flower, start −4896/(5814·z):
// N = 18·z¹⁷ + (19·z¹⁸)·c − z, D = (342·z¹⁷)·c + 306·z¹⁶ − 1
void Formula60(EngineState& s) {
  s.z = Div(-4896.0, Mul(5814.0, s.z));
  const Complex c = s.c;
  ConvergenceLoop(s, [c](Complex z) {
    const Complex z2 = Sq(z), z4 = Sq(z2), z8 = Sq(z4), z16 = Sq(z8);
    const Complex z17 = Mul(z16, z), z18 = Mul(z16, z2);
    const Complex n = Sub(Add(Mul(18.0, z17), Mul(Mul(19.0, z18), c)), z);
    const Complex d = Sub(Add(Mul(Mul(342.0, z17), c), Mul(306.0, z16)), 1.0);
    return NewtonStep(z, n, d);
  });
}

}  // namespace frm
