// Nuclei found from a point near them: the period from where the point's orbit comes back
// near 0, the nucleus by Newton's method on the differences from the point's orbit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plane/nucleus.h"

namespace {

std::vector<CComplex> OrbitFromZero(CComplex c, int nSteps) {
  std::vector<CComplex> Z{{0, 0}};
  for (int k = 0; k < nSteps; ++k) {
    const CComplex z = Z.back();
    Z.push_back({z.re * z.re - z.im * z.im + c.re, 2 * z.re * z.im + c.im});
  }
  return Z;
}

TEST(Nucleus, NewtonsMethodFromNearbyFindsTheNucleusOfItsPeriod) {
  struct {
    CComplex seed;
    CComplex nucleus;  // known to 15 digits
    int nPeriod;
  } const cases[] = {
      {{-1.76, 0.003}, {-1.754877666246693, 0}, 3},                    // the real period-3
      {{-0.125, 0.741}, {-0.1225611668766536, 0.7448617666197442}, 3},  // the rabbit
      {{-1.312, 0.002}, {-1.310702641336833, 0}, 4},
      {{-0.155, 1.03}, {-0.1565201668337551, 1.032247108922832}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seed.re << " + " << c.seed.im << "i");
    const std::vector<CComplex> Z = OrbitFromZero(c.seed, 200);
    const std::vector<int> periods = NucleusPeriods(Z, 2, std::log2(0.05), 8);
    ASSERT_FALSE(periods.empty());
    EXPECT_EQ(periods.front(), c.nPeriod);
    CComplex at;
    ASSERT_TRUE(NucleusNear(Z, 2, c.nPeriod, 0, std::log2(0.05), at));
    EXPECT_NEAR(c.seed.re + at.re, c.nucleus.re, 1e-13);
    EXPECT_NEAR(c.seed.im + at.im, c.nucleus.im, 1e-13);
  }
}

TEST(Nucleus, NoNucleusIsToldWhereTheOrbitNeverComesBackNearZero) {
  // c = i lands on a repelling 2-cycle at distance 1 from 0: whatever the radius, none.
  EXPECT_TRUE(NucleusPeriods(OrbitFromZero({0, 1}, 5000), 2, -50, 8).empty());
}

}  // namespace
