// CJuliaPreview: the Julia set of a point as Draw Julia renders it in a window of the
// preview's size, computed on the shared workers in passes of one pixel in 8 × 8, 4 × 4,
// 2 × 2, then every pixel; each pass is shown filled out to its blocks and replaces the
// last, and the last is the render's picture byte for byte. Its work goes to the pool
// under an owner that is never preferred, so the active window's render goes first. A
// newer point cancels the older at once; nothing waits for the workers.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/geometry.h"
#include "compute/pixel_pipeline.h"
#include "compute/render_pool.h"

class CJuliaPreview {
 public:
  static constexpr int kPasses = 4;

  explicit CJuliaPreview(CRenderPool& pool);
  ~CJuliaPreview();
  CJuliaPreview(const CJuliaPreview&) = delete;
  CJuliaPreview& operator=(const CJuliaPreview&) = delete;

  // Begins the preview of recipe (a whole Julia render at size), cancelling the last.
  void Start(std::shared_ptr<const CPixelRecipe> recipe, CSize size);
  void Cancel();
  // The latest pass shown (0: none yet; kPasses: finished), and its picture: rows from
  // the bottom, three bytes (blue, green, red) a pixel, no padding.
  int Latest(std::vector<std::uint8_t>* pBgr = nullptr, CSize* pSize = nullptr) const;
  // Preview runs started so far (for tests: a hidden panel starts none).
  int Runs() const { return m_nRuns; }

 private:
  struct CRun;
  static void StartPass(const std::shared_ptr<CRun>& run, int nPass);

  CRenderPool& m_pool;
  std::shared_ptr<CRun> m_run;  // the newest
  int m_nRuns = 0;
};
