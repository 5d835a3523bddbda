// CRenderJob: one render, or one kernel pass, computed on the program's worker pool,
// belonging to no window. The request says what to compute; the job makes what the
// render needs first (the picture at its size, the planes, the temporary block of a
// kernel pass), then computes the units it is handed, in the render's order of units, and
// tells for each unit when it is done and what it gave besides its pixels.
//
// Whoever drives the job (a CRenderDriver, for a view or the command line) hands it units
// and commits what they gave, on its own thread. A unit's pixels go either straight into
// the picture ("in place": only while nothing else reads or writes the picture, because the
// driver waits for them), or into the unit's own slot, from which the driver copies them
// when it commits the unit. Cancelling never waits: the job's chunks stop at their next check, and
// whatever they still give is dropped with the job.
#pragma once

#include <atomic>
#include <climits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "image/dib_block.h"
#include "image/image_buffer.h"
#include "image/kernel.h"
#include "image/pixel_planes.h"
#include "compute/limit_counts.h"
#include "compute/pixel_pipeline.h"
#include "compute/render_pool.h"
#include "compute/unit_order.h"

// A kernel pass's recipe: the picture it reads (leased: never written meanwhile), the
// kernel and whether it traces contours only.
struct CKernelRecipe {
  std::shared_ptr<const CPictureLease> source;
  CKernel kernel{};
  bool bTraceContour = false;
};

// The picture shown, moved to the render's window: the preview of a picture so big that
// remapping it would hold the window's thread, made by the set-up instead.
struct CPreviewRemap {
  std::shared_ptr<const CPictureLease> source;
  std::vector<int> columns, rows;  // as RemapBlock takes them
  std::uint8_t background = 0;
};

struct CRenderRequest {
  enum class EKind { Fractal, Kernel };
  EKind kind = EKind::Fractal;
  CUnitPlan plan;
  // What the job makes before its first unit, off the driver's thread.
  bool bMakePicture = false;  // the picture, filled with the test pattern
  bool bMakeTemp = false;     // a kernel pass's temporary block, the same
  bool bMakePlanes = false;   // zeroed planes; reused when planesToClear has the size
  bool bContinuousPlanes = false;  // the planes keep continuous values too (a gradient)
  std::shared_ptr<const CPreviewRemap> preview;  // the picture to make, when not bMakePicture
  CPixelPlanes planesToClear;
  int nIterationLimit = 0;    // for the out-of-memory message
  // A deep render's reference orbits, computed by the set-up (taken over from deepLast's
  // where they are the same).
  std::shared_ptr<CDeepRender> deep;
  std::shared_ptr<const CDeepRender> deepLast;
};

// What a unit gave besides its pixels.
struct CUnitSummary {
  int nMaxReached = INT_MIN;  // the highest colour index among its pixels
  bool bFdError = false;      // a fractal-dimension variant outside 1..10 was met
  bool bHasLast = false;      // last holds the state of its last pixel
  CPixelState last;
  CLimitCounts counts;        // its pixels' indices against the limit
};

// Where a unit's pixels go when it is computed in place.
struct CUnitTarget {
  std::uint8_t* pBits = nullptr;     // the picture's rows (or the temporary block's)
  CPlaneEntry* pPlanes = nullptr;    // the planes, or none
  CContinuousEntry* pContinuous = nullptr;  // their continuous values, or none
};

class CRenderJob : public std::enable_shared_from_this<CRenderJob> {
 public:
  CRenderJob(CRenderRequest request, CRenderPool& pool, CRenderPool::COwner owner);
  ~CRenderJob();
  CRenderJob(const CRenderJob&) = delete;
  CRenderJob& operator=(const CRenderJob&) = delete;

  // The job was asked to make the picture (the one it found had another size).
  bool MakesPicture() const { return m_request.bMakePicture; }
  const CUnitPlan& Plan() const { return m_request.plan; }

  // The set-up: what the request asks to be made, on a worker.
  void StartSetUp();
  bool SetUpDone() const { return m_bSetUpDone.load(std::memory_order_acquire); }
  // The calling thread computes with the workers until the set-up is done.
  void WaitSetUp();
  // After the set-up: what it made (empty when it was not asked for or could not be had;
  // the picture is the preview's when the request had one).
  CDibBlock TakePicture() { return std::move(m_picture); }
  CDibBlock TakeTemp() { return std::move(m_temp); }
  CPixelPlanes TakePlanes() { return std::move(m_planes); }

  // Hands units nFirst .. nFirst + nCount − 1 to the workers (fewer at the end). With a
  // target they are written in place; without, each into a slot of its own. Fractal units
  // take recipe, kernel units kernel.
  void Compute(int nFirst, int nCount, std::shared_ptr<const CPixelRecipe> recipe,
               std::shared_ptr<const CKernelRecipe> kernel, const CUnitTarget* target);
  // Units handed over so far (the next to hand over).
  int UnitsHandedOver() const { return m_nHandedOver; }
  // Pixels handed over whose units have not been released.
  long long PixelsInFlight() const { return m_nPixelsInFlight; }

  bool UnitDone(int u) const;
  // The calling thread computes with the workers until unit u is done.
  void WaitUnit(int u);
  // A done unit's summary, and (not in place) its pixels copied into the picture's rows
  // of width W and the planes (either may be null). Then its slot is free again.
  CUnitSummary Commit(int u, std::uint8_t* pBits, CPlaneEntry* pPlanes,
                      CContinuousEntry* pContinuous = nullptr);

  // The chunks stop at their next check; nothing waits for them.
  void Cancel() { m_bCancelled.store(true, std::memory_order_relaxed); }
  bool Cancelled() const { return m_bCancelled.load(std::memory_order_relaxed); }

  // The first failure of a worker ("Not enough memory …"), or "".
  std::string Failure();

  // How many chunks a unit of nPixels is cut into: enough that none costs more than about
  // 16 million orbit steps at the iteration limit, so a chunk never holds a worker long,
  // and at least nLeast. (A cancelled chunk lets go sooner: it looks between blocks.)
  static int ChunksFor(int nPixels, int nIterationLimit, int nLeast);

 private:
  struct CUnit;

  void RunSetUp();
  void RunChunk(int u, int k);
  void RunFractal(CUnit& unit, int begin, int end, struct CChunkResult& out);
  void RunKernel(CUnit& unit, int begin, int end);
  void Finish(int u);
  void Fail(const std::string& text);

  CRenderRequest m_request;
  CRenderPool& m_pool;
  CRenderPool::COwner m_owner;
  std::vector<std::unique_ptr<CUnit>> m_units;  // one per unit of the plan
  int m_nHandedOver = 0;
  long long m_nPixelsInFlight = 0;
  std::vector<std::unique_ptr<CUnit>> m_spareSlots;  // slots of committed units, for reuse

  CDibBlock m_picture, m_temp;
  CPixelPlanes m_planes;

  CSharedOrbitArrays m_orbitArrays;  // for the longest orbits

  std::atomic<bool> m_bCancelled{false};
  std::atomic<bool> m_bSetUpDone{false};
  std::mutex m_mutex;  // guards m_strFailure
  std::string m_strFailure;
};
