// frm_core loaded once per test program, from the program's own folder as the
// application does.
#pragma once

#include <gtest/gtest.h>

#include "compute/engine_settings.h"
#include "compute/formula_library.h"

// Calls the formula library directly with one point's parameters and checks the index and three
// colour channels it returns. The fixture binds the shared library and hands it default settings
// before each test body; Evaluate then turns a CEngineCall into an EngineResult for the Expect
// helpers.
struct CEngineCall {
  int nFormula = 1;
  int nFilter = 0;
  int nColorMethod = 0;
  int nBailout = 4;
  int nMaxIter = 128;
  double cx = 0, cy = 0;
  double z0x = 0, z0y = 0;
};

class CLoadedEngine {
 public:
  static CFormulaLibrary& Library() {
    static CFormulaLibrary library;
    // Once Load moves the status off NotLoaded, later calls reuse that outcome.
    if (library.Status() == CFormulaLibrary::EStatus::NotLoaded) library.Load();
    return library;
  }

  static void Initialize(const CEngineSettings& e = {}) {
    HandToEngine(Library().Initialize(), e);
  }

  static EngineResult Evaluate(const CEngineCall& call) {
    // Preset to -1, so a field the engine leaves unwritten shows as -1.
    EngineResult result{-1, -1, -1, -1};
    EngineResult* returned =
        Library().Formulae()(&result, call.nFormula, call.nFilter, call.nColorMethod,
                             call.nBailout, call.nMaxIter, call.cx, call.cy, call.z0x, call.z0y);
    EXPECT_EQ(returned, &result);
    return result;
  }
};

// Tests that need the library: each fails at once, with the loader's reason, when it
// cannot be bound.
class CEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // On failure ASSERT leaves SetUp before Initialize, and GoogleTest skips the test body.
    ASSERT_EQ(CLoadedEngine::Library().Status(), CFormulaLibrary::EStatus::Loaded)
        << CLoadedEngine::Library().ErrorText();
    CLoadedEngine::Initialize();
  }
};

inline void ExpectResult(const EngineResult& r, double index, double red, double green,
                         double blue) {
  // The index must match exactly; channels may differ by 4 ULPs.
  EXPECT_EQ(r.dIndex, index);
  EXPECT_DOUBLE_EQ(r.dRed, red);
  EXPECT_DOUBLE_EQ(r.dGreen, green);
  EXPECT_DOUBLE_EQ(r.dBlue, blue);
}

// The index is checked too, against its own value.
inline void ExpectAllFieldsButIndex(const EngineResult& r, double index, double channels) {
  ExpectResult(r, index, channels, channels, channels);
}

// Exact comparison throughout, so a NaN field fails even when v is NaN.
inline void ExpectAllFields(const EngineResult& r, double v) {
  EXPECT_EQ(r.dIndex, v);
  EXPECT_EQ(r.dRed, v);
  EXPECT_EQ(r.dGreen, v);
  EXPECT_EQ(r.dBlue, v);
}
