// A view on a pool of its own, stepped as the window or the command line steps it: what
// the whole-render benchmarks drive.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "batch/console_platform.h"
#include "persist/plovenar_doc.h"
#include "view/plovenar_view.h"

// A view on its own pool of nThreads computing threads, stepped as a window steps it (the
// window's thread computes nothing) or as the command line does (its thread is one of
// them).
struct CBenchView {
  CBenchView(int nThreads, CSize size, bool bInFlight, bool bKeepPlanes = true,
             int nUnitsPerStep = 1)
      : pool(bInFlight ? nThreads : nThreads - 1), doc(platform) {
    app.g_nDefaultWidth = size.cx;
    app.g_nDefaultHeight = size.cy;
    app.g_bStepsInFlight = bInFlight;
    app.g_bKeepPlanes = bKeepPlanes;
    app.g_nUnitsPerStep = nUnitsPerStep;
    doc.SetImageSize(size);
    doc.Picture().Create(size.cx, size.cy);
    view = std::make_unique<CPlovenarView>(doc, platform, app, pool);
    pool.SetWake([this] {
      {
        std::lock_guard<std::mutex> lock(mutex);
        bWoken = true;
      }
      woken.notify_one();
    });
  }
  ~CBenchView() {
    view.reset();
    pool.SetWake({});
  }

  // Once the workers hold everything the window's next step could commit, the window
  // sleeps until the pool's wake, as its event loop does.
  void RestWhileWaiting() {
    if (!view->WaitingForWorkers()) return;
    std::unique_lock<std::mutex> lock(mutex);
    woken.wait_for(lock, std::chrono::milliseconds(20), [&] { return bWoken; });
    bWoken = false;
  }
  void Step() {
    RestWhileWaiting();
    view->OnUpdate(kTickHint);
  }
  void RenderToEnd() {
    while (view->IsRendering()) Step();
  }

  CAppValues app;
  CRenderPool pool;
  CConsolePlatform platform;
  CPlovenarDoc doc;
  std::unique_ptr<CPlovenarView> view;
  std::mutex mutex;
  std::condition_variable woken;
  bool bWoken = false;
};
