// The command line's picture: rendered through the render driver without any view, it must
// be the picture a window's view renders from the same files, pixel for pixel, with the
// same parameter file beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "batch/batch_picture.h"
#include "batch/console_platform.h"
#include "persist/plovenar_doc.h"
#include "plane/deep_place.h"
#include "view/plovenar_view.h"
#include "support/view_seam.h"

namespace {

namespace fs = std::filesystem;

// A fresh view's parameters: formula 1 over a 0.75-wide square window, with the lines
// below set to other values by the cases.
const char* const kParams =
    "1.) \n1\n0\n1\n64\n143\n58\n27\n2\n2\n2\n4.000000\n-1.5\n-0.375\n0\n0.375\n-1.5\n-1.5\n"
    "1.5\n1.5\n-0.75\n0\n0\n0\n1.000000\n1.000000\n0.000000\n0.020000\n0\n0\n1e-11\n0\n4\n20\n"
    "150\n1\n0\n1\n1\n0\n0\n";

std::string WithLine(std::string text, int nLine, const std::string& value) {
  std::size_t begin = 0;
  for (int i = 1; i < nLine; ++i) begin = text.find('\n', begin) + 1;
  return text.replace(begin, text.find('\n', begin) - begin, value);
}

struct CCase {
  const char* name;
  std::string params;
  CSize size;
  int nTile = 0, nTiles = 0;  // a band of the picture
  const char* magnification = nullptr;  // a place given over the file's (deep from 1e15)
  std::vector<EKernelPreset> passes = {};  // kernel passes after the render
  bool bAntiAlias = false;
};

std::vector<CCase> Cases() {
  const std::string julia = WithLine(kParams, 3, "1");
  return {
      {"plain", kParams, {61, 43}},
      {"rows", kParams, {1030, 7}},  // wider than interleaved passes cover: row by row
      {"band", WithLine(kParams, 2, "3"), {64, 48}, 2, 3},
      {"fresh Julia", WithLine(julia, 4, "0"), {48, 36}},
      {"Julia band", WithLine(julia, 4, "0"), {48, 36}, 1, 2},
      {"statistics filter", WithLine(WithLine(kParams, 32, "33"), 40, "0"), {40, 30}},
      {"gradient", std::string(kParams) + "gradient=on\ngradient-scale=0.7\n", {48, 36}},
      {"deep", kParams, {48, 36}, 0, 0, "1e20"},
      {"deep band", kParams, {48, 36}, 3, 3, "1e18"},
      {"passes", kParams, {64, 48}, 0, 0, nullptr, {EKernelPreset::Sharpen, EKernelPreset::Edge},
       true},
  };
}

class BatchPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("plovenar-batch-picture-" + std::to_string(getpid()));
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  fs::path m_dir;
};

// What both renders gave: the picture's size and pixels, and the parameter file.
struct CResult {
  CSize size;
  std::vector<std::uint8_t> bits;
  std::string text;
};

CResult FromPicture(const CImageBuffer& picture, std::string text) {
  CResult r{picture.GetSize(), {}, std::move(text)};
  const std::uint8_t* bits = picture.GetBits();
  if (bits) r.bits.assign(bits, bits + 3 * std::size_t(r.size.cx) * std::size_t(r.size.cy));
  return r;
}

void PlaceOver(CParameterSet& p, const char* magnification) {
  const CDeepFrame place = DeepFrameOf(p);
  SetDeepPlace(p, place.re, place.im, magnification);
}

// The view, driven as the command line drove it: steps that wait for their units, eight a
// step, no planes.
CResult ByView(const CCase& c, const std::string& path) {
  CConsolePlatform platform;
  CAppValues app;
  app.g_bKeepPlanes = false;
  app.g_nUnitsPerStep = 8;
  CRenderPool pool(1);
  CPlovenarDoc doc(platform);
  CPlovenarView view(doc, platform, app, pool);
  if (c.nTiles > 0) {
    doc.SetImageSize({c.size.cx, CPictureBand::RowsOf(c.nTile, c.nTiles, c.size.cy)});
    CViewSeam::SetBand(view, CPictureBand::Of(c.nTile, c.nTiles, c.size.cy));
  } else {
    doc.SetImageSize(c.size);
  }
  EXPECT_TRUE(view.LoadParametersFrom(path));
  if (c.magnification) {
    PlaceOver(CViewSeam::Params(view), c.magnification);
    view.ComputeWindow();
  }
  const auto drive = [&] {
    while (view.IsRendering()) view.OnUpdate(kTickHint);
    EXPECT_TRUE(view.RenderFinished());
  };
  drive();
  for (const EKernelPreset preset : c.passes) {
    view.KernelDlg().m_weights = KernelPreset(preset).weights;
    view.OnKernelApply();
    drive();
  }
  if (c.bAntiAlias) {
    view.OnAntiAlias();
    drive();
  }
  EXPECT_EQ(platform.m_messages, c.name == std::string("statistics filter")
                                     ? std::vector<std::string>{"FD Error"}
                                     : std::vector<std::string>{});
  return FromPicture(doc.Picture(), view.ParameterFileText());
}

CResult ByBatchPicture(const CCase& c, const std::string& path) {
  CRenderPool pool(1);
  CFormulaLibrary library;
  EXPECT_EQ(library.Load(), CFormulaLibrary::EStatus::Loaded);
  CBatchPicture picture(pool, library, 8);
  if (c.nTiles > 0) {
    picture.SetSize({c.size.cx, CPictureBand::RowsOf(c.nTile, c.nTiles, c.size.cy)},
                    CPictureBand::Of(c.nTile, c.nTiles, c.size.cy));
  } else {
    picture.SetSize(c.size);
  }
  EXPECT_EQ(picture.LoadParameters(path), "");
  if (c.magnification) {
    PlaceOver(picture.Params(), c.magnification);
    picture.ComputeWindow();
  }
  std::vector<CPassNote> notes;
  const auto drive = [&] {
    while (picture.Running()) picture.Step();
    EXPECT_TRUE(picture.Finished());
    for (CPassNote& note : picture.TakeNotes()) notes.push_back(std::move(note));
  };
  picture.StartRender();
  drive();
  for (const EKernelPreset preset : c.passes) {
    picture.StartKernelPass(KernelPreset(preset).weights, false, false);
    drive();
  }
  if (c.bAntiAlias) {
    picture.StartKernelPass(KernelPreset(EKernelPreset::Blur).weights, false, true);
    drive();
  }
  // The fractal-dimension failure comes back as what it is, not as the window's words.
  const bool bFd = c.name == std::string("statistics filter");
  EXPECT_EQ(notes.size(), bFd ? 1u : 0u);
  if (bFd && !notes.empty()) {
    EXPECT_EQ(notes[0].kind, CPassNote::EKind::FdError);
  }
  return FromPicture(picture.Picture(), picture.ParameterFileText());
}

TEST_F(BatchPicture, IsThePictureAViewRendersFromTheSameFiles) {
  for (const CCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string path = (m_dir / "p.plv").string();
    std::ofstream(path, std::ios::binary) << c.params;
    const CResult view = ByView(c, path);
    const CResult batch = ByBatchPicture(c, path);
    ASSERT_FALSE(view.bits.empty());
    EXPECT_EQ(batch.size, view.size);
    EXPECT_TRUE(batch.bits == view.bits);
    EXPECT_EQ(batch.text, view.text);
  }
}

}  // namespace
