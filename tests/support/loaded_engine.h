// frm_core loaded once per test program, from the program's own folder as the
// application does.
#pragma once

#include <gtest/gtest.h>

#include "render/formula_library.h"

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
    if (library.Status() == CFormulaLibrary::EStatus::NotLoaded) library.Load();
    return library;
  }

  // _initialize with the view's default settings, Julia flag as given.
  static void Initialize(int bJulia = 0, double* pOrbitX = nullptr, double* pOrbitY = nullptr) {
    Library().Initialize()(bJulia, 1, 0.02, 1.0, 1.0, 20.0, 150.0, pOrbitX, pOrbitY, 2, 2, 2,
                           143, 58, 27);
  }

  static EngineResult Evaluate(const CEngineCall& call) {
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
    ASSERT_EQ(CLoadedEngine::Library().Status(), CFormulaLibrary::EStatus::Loaded)
        << CLoadedEngine::Library().ErrorText();
    CLoadedEngine::Initialize();
  }
};

inline void ExpectAllFields(const EngineResult& r, double v) {
  EXPECT_EQ(r.dIndex, v);
  EXPECT_EQ(r.dRed, v);
  EXPECT_EQ(r.dGreen, v);
  EXPECT_EQ(r.dBlue, v);
}
