// A document with its view on a recording platform, and fresh application-wide values
// for every test.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "persist/plovenar_doc.h"
#include "view/app_values.h"
#include "view/plovenar_view.h"
#include "compute/render_pool.h"
#include "session/command_catalogue.h"
#include "support/fake_platform.h"
#include "support/view_seam.h"

// A folder of its own for each test, holding the fixed-name files.
inline std::filesystem::path MakeTestDirectory() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("plovenar-" + std::to_string(getpid()) + "-" +
                                     info->test_suite_name() + "-" + info->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

class CViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = MakeTestDirectory();
    m_app.g_strTransferFile = PathOf("Gorvel.tmp");
    m_app.g_strSessionParams = PathOf("Gorvel.plv");
    m_app.g_strSessionColors = PathOf("Gorvel.clr");
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  std::string PathOf(const char* name) const { return (m_dir / name).string(); }

  // A view of w × h with its document's picture made at that size.
  CPlovenarView& MakeView(int w = 320, int h = 240) {
    m_app.g_nDefaultWidth = w;
    m_app.g_nDefaultHeight = h;
    m_view.reset();
    m_view = std::make_unique<CPlovenarView>(m_doc, m_platform, m_app, m_pool);
    EXPECT_EQ(m_view->FormulaLibrary().Status(), CFormulaLibrary::EStatus::Loaded);
    m_doc.SetImageSize({w, h});
    EXPECT_EQ(m_doc.Picture().Create(w, h), 1);
    return *m_view;
  }

  // Makes (re, im) the seed of the view's fresh Julia render, as a parameter file whose
  // Julia rectangle is centred there does.
  static void SeedJulia(CPlovenarView& view, double re, double im) {
    CParameterSet set = view.Params();
    set.m_bJulia = true;
    set.m_bJuliaFixed = false;
    set.m_dJuliaLeft = set.m_dJuliaRight = re;
    set.m_dJuliaBottom = set.m_dJuliaTop = im;
    CViewSeam::TakeParameterSet(view, set);
  }

  // Idle ticks until the render is done; returns how many it took.
  static int RenderToEnd(CPlovenarView& view, int nMaxTicks = 1000000) {
    int ticks = 0;
    while (view.IsRendering() && ticks < nMaxTicks) {
      view.OnUpdate(kTickHint);
      ++ticks;
    }
    return ticks;
  }

  // Runs the commands posted to the view, in order, as the message queue would.
  void DeliverPosted(CPlovenarView& view) {
    while (!m_platform.m_postedCommands.empty()) {
      const int command = m_platform.m_postedCommands.front();
      m_platform.m_postedCommands.erase(m_platform.m_postedCommands.begin());
      RunViewCommand(command, view);
    }
  }

  // The picture's bytes.
  std::vector<std::uint8_t> Picture() {
    const CImageBuffer& dib = m_doc.Picture();
    const CSize size = dib.GetSize();
    return std::vector<std::uint8_t>(dib.GetBits(), dib.GetBits() + 3 * size.cx * size.cy);
  }

  // Red, green and blue of picture pixel (x, y) as 0x00BBGGRR.
  std::uint32_t ColorAt(int x, int y) {
    const CImageBuffer& dib = m_doc.Picture();
    const int w = dib.GetSize().cx;
    const std::uint8_t* p = dib.GetBits() + 3 * (static_cast<std::size_t>(y) * w + x);
    return p[2] | (p[1] << 8) | (p[0] << 16);
  }

  std::filesystem::path m_dir;
  CAppValues m_app;
  CFakePlatform m_platform;
  CRenderPool m_pool{2};
  CPlovenarDoc m_doc{m_platform};
  std::unique_ptr<CPlovenarView> m_view;
};
