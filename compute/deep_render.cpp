#include "compute/deep_render.h"

#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/deep_formulas.h"
#include "compute/iteration_limit.h"
#include "plane/nucleus.h"

namespace {

// Pixels go over to the formula's own double steps beyond |z| = max(2, |c|): the
// reference orbits need go no farther (a little, for a pixel whose c lies beside theirs).
double ReferenceBailout(const std::string& re, const std::string& im) {
  const double x = std::strtod(re.c_str(), nullptr), y = std::strtod(im.c_str(), nullptr);
  return 1.01 * std::fmax(4.0, x * x + y * y);
}

// A double's exact value in decimal, with digits enough for nBits.
std::string ExactDecimal(double v, long nBits) {
  mpfr_t x;
  mpfr_init2(x, 64);
  mpfr_set_d(x, v, MPFR_RNDN);
  char* text = nullptr;
  const int digits = static_cast<int>(nBits * 0.30102999566398120) + 8;
  std::string s = "0";
  if (mpfr_asprintf(&text, "%.*Re", digits, x) >= 0 && text) {
    s = text;
    mpfr_free_str(text);
  }
  mpfr_clear(x);
  return s;
}

// v · 2^e as ldexp makes it: where 2^e is a normal double the product is the same single
// rounding of the exact value, without a call.
double TimesPow2(double v, std::int64_t e) {
  if (e < -1022 || e > 1023) return std::ldexp(v, static_cast<int>(e));
  return v * std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52);
}

// v · 2^−nScale as a double (0 far below the double range).
double Scaled(double v, std::int64_t nScale) {
  if (nScale > 2000) return 0;
  if (nScale < -2000) return v * HUGE_VAL;
  return TimesPow2(v, -nScale);
}

// a · d, value for value as CWideComplex's product makes it (every pixel's, where steps
// are skipped).
CWideComplex TimesOf(const CWideComplex& a, CComplex d) {
  CWideComplex w{Mul(a.m, d), a.e};
  const double x = std::fabs(w.m.re), y = std::fabs(w.m.im);
  const double big = x > y || y != y ? x : y;  // std::fmax
  if (big == 0 || !std::isfinite(big)) {
    if (big == 0) w.e = 0;
    return w;
  }
  int k = 0;
  std::frexp(big, &k);
  w.m = {TimesPow2(w.m.re, -k), TimesPow2(w.m.im, -k)};
  w.e += k;
  return w;
}

DeepValue Deep(CComplex v, std::int64_t nScale) { return DeepValue{v.re, v.im, -nScale}; }

DeepOrbit OrbitOf(const CReferenceOrbit& orbit, int nNucleusPeriod = 0,
                  const CWideComplex& scale = {}) {
  static_assert(sizeof(CComplex) == 2 * sizeof(double), "an orbit is pairs of doubles");
  return DeepOrbit{reinterpret_cast<const double*>(orbit.Orbit().data()),
                   static_cast<int>(orbit.Orbit().size()), orbit.StillFrom(), nNucleusPeriod,
                   DeepValue{scale.m.re, scale.m.im, scale.e}};
}

}  // namespace

CDeepSettings DeepSettingsOf(const CParameterSet& p, CSize size, int nLimit) {
  CDeepSettings s;
  s.frame = DeepFrameOf(p);
  s.size = size;
  // Settings are asked of formulas that go deep only (DeepCovers).
  const frm::DeepFormula* const f = frm::FindDeepFormula(p.m_nFormula);
  s.nPower = f ? f->nPower : 0;
  s.bJulia = p.m_bJulia;
  s.julia = {AwayFromZero(p.m_dJuliaX), AwayFromZero(p.m_dJuliaY)};
  s.orient = {p.m_dOrientRe, p.m_dOrientIm};
  s.bZeroInit = p.m_bZeroInit;
  s.nLimit = nLimit;
  s.bConvergenceLoop = f && f->bSettles;
  s.nBailout = p.m_nBailout;
  s.bFilter = p.m_nFilter != 0;
  return s;
}

bool CDeepSettings::SameOrbits(const CDeepSettings& o) const {
  return frame.re == o.frame.re && frame.im == o.frame.im && frame.nBits == o.frame.nBits &&
         nPower == o.nPower && bJulia == o.bJulia && julia == o.julia && orient == o.orient &&
         bZeroInit == o.bZeroInit;
}

CDeepRender::CDeepRender(CDeepSettings settings) : m_settings(std::move(settings)) {
  const CSize size = m_settings.size;
  const CPlaneRect window = WindowAround(m_settings.frame.Placement(), size);
  m_x.resize(static_cast<std::size_t>(std::max(size.cx, 0)));
  const int rows = m_settings.nRows < 0 ? size.cy : m_settings.nRows;
  m_y.resize(static_cast<std::size_t>(std::max(rows, 0)));
  // The corners of the pixels, as the plane tables of a shallow render place them.
  for (int x = 0; x < size.cx; ++x) {
    m_x[static_cast<std::size_t>(x)] = window.dLeft + x * (window.dRight - window.dLeft) / size.cx;
  }
  for (int y = 0; y < rows; ++y) {
    m_y[static_cast<std::size_t>(y)] =
        window.dBottom + (m_settings.nFirstRow + y) * (window.dTop - window.dBottom) / size.cy;
  }
  m_origin = {window.dLeft, window.dBottom};
  m_pixel = {(window.dRight - window.dLeft) / size.cx, (window.dTop - window.dBottom) / size.cy};
  m_centre = {std::strtod(m_settings.frame.re.c_str(), nullptr),
              std::strtod(m_settings.frame.im.c_str(), nullptr)};
}

double CDeepRender::DistanceUnit() const {
  // ldexp's int takes any exponent it does not underflow or overflow at.
  const std::int64_t nScale = std::clamp<std::int64_t>(m_settings.frame.nScale, -2000, 2000);
  return std::ldexp(1.0, static_cast<int>(-nScale));
}

double CDeepRender::PixelInUnits() const {
  const CSize size = m_settings.size;
  return 4.0 / (m_settings.frame.dMagnification * std::max(1, std::min(size.cx, size.cy)));
}

bool CDeepRender::NeedsStartOrbit() const {
  const CDeepSettings& s = m_settings;
  return s.bJulia || (!s.bZeroInit && !(s.orient == CComplex{1, 0}));
}

std::shared_ptr<const CDeepRender::CReference> CDeepRender::MakeReference(
    CComplex at, const std::atomic<bool>* cancel, std::atomic<int>* pnDone,
    const std::function<void()>& progress) const {
  const CDeepSettings& s = m_settings;
  const long bits = s.frame.nBits;
  auto ref = std::make_shared<CReference>();
  ref->at = at;
  CDeepCentre c, z0;
  if (s.bJulia) {
    c = {ExactDecimal(s.julia.re, bits), ExactDecimal(s.julia.im, bits)};
    DeepPoint(s.frame, at, s.orient, bits, z0.re, z0.im);
  } else {
    DeepPoint(s.frame, at, s.orient, bits, c.re, c.im);
    DeepPoint(s.frame, at, {1, 0}, bits, z0.re, z0.im);
  }
  // One step more than the limit: a Mandelbrot pixel from z0 = c starts at step 1.
  auto critical = std::make_shared<CReferenceOrbit>();
  critical->SetProgress(progress);
  const double bailout = ReferenceBailout(c.re, c.im);
  const int nSteps = ReferenceSteps(s.nLimit);
  if (!critical->Compute(c, s.nPower, nSteps, bailout, bits, cancel, {}, pnDone)) {
    return nullptr;
  }
  ref->critical = std::move(critical);
  if (NeedsStartOrbit()) {
    auto start = std::make_shared<CReferenceOrbit>();
    if (!start->Compute(c, s.nPower, nSteps, bailout, bits, cancel, z0)) {
      return nullptr;
    }
    ref->start = std::move(start);
  }
  return ref;
}

std::shared_ptr<const CDeepRender::CReference> CDeepRender::Continued(
    const std::shared_ptr<const CReference>& old, const std::atomic<bool>* cancel,
    std::atomic<int>* pnDone, const std::function<void()>& progress) const {
  const int needed = ReferenceSteps(m_settings.nLimit);
  const auto extended = [&](const std::shared_ptr<const CReferenceOrbit>& orbit,
                            std::atomic<int>* pnCount) -> std::shared_ptr<const CReferenceOrbit> {
    if (!orbit || orbit->Escaped() || orbit->Steps() >= needed) return orbit;
    auto longer = std::make_shared<CReferenceOrbit>(*orbit);
    longer->SetProgress(progress);
    if (!longer->Extend(needed, cancel, pnCount)) return nullptr;
    return longer;
  };
  auto r = std::make_shared<CReference>(*old);
  r->critical = extended(old->critical, pnDone);
  r->start = extended(old->start, nullptr);
  if (!r->critical || (old->start && !r->start)) return nullptr;
  return r;
}

bool CDeepRender::NucleusNearby(const CReference& centre, CComplex& at, int& period) const {
  const CDeepSettings& s = m_settings;
  // Mandelbrot pictures whose pixels start on the orbit from 0.
  if (!s.bNucleus || s.bJulia || NeedsStartOrbit()) return false;
  const double log2Radius = Log2FarthestPixel(centre);
  const std::vector<CComplex>& Z = centre.critical->Orbit();
  // The nuclei whose distance, to first order, is within the picture's reach, lowest
  // period first, until Newton's method settles on one in the picture.
  const CPlaneRect w = WindowAround(s.frame.Placement(), s.size);
  for (const int p : NucleusPeriods(Z, s.nPower, log2Radius + 1, 8)) {
    if (NucleusNear(Z, s.nPower, p, s.frame.nScale, log2Radius + 1, at) && at.re >= w.dLeft &&
        at.re <= w.dRight && at.im >= w.dBottom && at.im <= w.dTop) {
      period = p;
      return true;
    }
  }
  return false;
}

int CDeepRender::NucleusAtCentre(const CReference& centre) const {
  const CDeepSettings& s = m_settings;
  if (!s.bNucleus || s.bJulia || NeedsStartOrbit() || s.nPower != 2) return 0;
  const std::vector<CComplex>& Z = centre.critical->Orbit();
  const std::vector<int> periods = NucleusPeriods(Z, s.nPower, Log2FarthestPixel(centre), 1);
  if (periods.empty()) return 0;
  // The centre is the nucleus to within a pixel's share of the minibrot: its own point,
  // seen in the whole set the minibrot is a copy of, lies near 0.
  const int p = periods.front();
  CWideComplex scale = CWideComplex::Of(Z[static_cast<std::size_t>(p)]);
  for (int j = 1; j < p; ++j) {
    const CComplex a = Z[static_cast<std::size_t>(j)];
    scale = scale * CComplex{2 * a.re, 2 * a.im};
  }
  return scale.Log2Abs() < -2 ? p : 0;
}

void CDeepRender::TellNucleus(CReference& ref, int nPeriod) {
  ref.nNucleusPeriod = 0;
  const std::vector<CComplex>& Z = ref.critical->Orbit();
  if (ref.start || nPeriod < 2 || static_cast<std::size_t>(nPeriod) >= Z.size()) return;
  CWideComplex scale = CWideComplex::Of({1, 0});
  for (int j = 0; j < nPeriod; ++j) {
    const CComplex a = Z[static_cast<std::size_t>(j)], b = Z[static_cast<std::size_t>(j) + 1];
    // The short-step test never stops a pixel that follows the cycle.
    const double dx = b.re - a.re, dy = b.im - a.im;
    if (!(dx * dx + dy * dy > 1e-16)) return;
    if (j > 0) scale = scale * CComplex{2 * a.re, 2 * a.im};
  }
  ref.nNucleusPeriod = nPeriod;
  ref.nucleusScale = scale;
}

bool CDeepRender::ComputeReferences(const CDeepRender* last, const std::atomic<bool>* cancel,
                                    const std::function<void()>& progress) {
  // The centre's orbits, taken over from last where it computed the same ones (continued
  // where the limit has grown, shared where it has not).
  const bool bSame = last && last->m_settings.SameOrbits(m_settings);
  std::shared_ptr<const CReference> oldCentre, oldPrimary;
  if (bSame) {
    std::lock_guard<std::mutex> lock(last->m_mutex);
    oldCentre = last->m_centreRef;
    oldPrimary = last->m_primary;
  }
  std::shared_ptr<const CReference> centre =
      oldCentre ? Continued(oldCentre, cancel, &m_nStepsDone, progress)
                : MakeReference({0, 0}, cancel, &m_nStepsDone, progress);
  if (!centre) return false;
  // Where the centre's orbit escapes, a minibrot's nucleus nearby serves the pixels
  // better: its orbit never escapes, and pixels that follow the minibrot's cycle follow it
  // without losing their precision. A centre whose orbit stays serves as it is, and where
  // it is itself a nucleus its pixels inside are told at the period too.
  std::shared_ptr<const CReference> ref = centre;
  CComplex at;
  int period = 0;
  if (!centre->critical->Escaped()) {
    period = NucleusAtCentre(*centre);
  } else if (NucleusNearby(*centre, at, period)) {
    ref = oldPrimary && oldPrimary->at == at ? Continued(oldPrimary, cancel, nullptr, progress)
                                             : MakeReference(at, cancel, nullptr, progress);
    if (!ref) return false;
    if (ref->critical->Escaped()) {  // not so near after all
      ref = centre;
      period = 0;
    }
  }
  {
    auto own = std::make_shared<CReference>(*ref);
    TellNucleus(*own, period);
    ref = std::move(own);
  }
  ComputeSkip(*ref);
  m_nStepsDone.store(ReferenceStepsNeeded(), std::memory_order_relaxed);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_centreRef = std::move(centre);
  m_primary = std::move(ref);
  return true;
}

double CDeepRender::Log2FarthestPixel(const CReference& ref) const {
  const CDeepSettings& s = m_settings;
  // The window's corner farthest from the reference.
  const CPlaneRect w = WindowAround(s.frame.Placement(), s.size);
  const double dx = std::max(std::fabs(w.dLeft - ref.at.re), std::fabs(w.dRight - ref.at.re));
  const double dy = std::max(std::fabs(w.dBottom - ref.at.im), std::fabs(w.dTop - ref.at.im));
  const double corner = std::hypot(dx, dy) * std::hypot(s.orient.re, s.orient.im);
  return std::log2(corner) - static_cast<double>(s.frame.nScale);
}

void CDeepRender::ComputeSkip(const CReference& ref) {
  const CDeepSettings& s = m_settings;
  m_skip = CSeriesSkip{};
  // Skipping covers the orbit pixels start on, from its beginning, without a filter.
  const bool bTwoOrbits = !s.bJulia && ref.start != nullptr;
  if (!s.bSkip || s.bFilter || bTwoOrbits) return;
  const double log2Corner = Log2FarthestPixel(ref);
  if (!std::isfinite(log2Corner)) return;
  CSeriesSkipInput in;
  in.nStart = s.bJulia || s.bZeroInit ? 0 : 1;
  in.nLimit = s.nLimit;
  in.nPower = s.nPower;
  in.bFromC = !s.bJulia;
  in.bZeroStart = !s.bJulia && s.bZeroInit;
  in.dLog2Radius = log2Corner;
  in.bConvergenceLoop = s.bConvergenceLoop;
  in.nBailout = s.nBailout;
  m_skip = SeriesSkip((s.bJulia ? ref.start : ref.critical)->Orbit(), in);
}

const CReferenceOrbit* CDeepRender::MakePixel(const CReference& ref, CComplex v, DeepPixel& pixel,
                                              CComplex& c, CComplex& z0) const {
  const CDeepSettings& s = m_settings;
  const std::int64_t scale = s.frame.nScale;
  const CComplex dv{v.re - ref.at.re, v.im - ref.at.im};
  // The plane point to the nearest doubles, as the frame and the filters see it.
  const CComplex p{AwayFromZero(m_centre.re + Scaled(v.re, scale)),
                   AwayFromZero(m_centre.im + Scaled(v.im, scale))};
  // Made whole in a local and written once: reading back fields just written to the
  // caller's array in parts made every pixel wait on its own stores.
  DeepPixel out{};
  const CReferenceOrbit* start = ref.start.get();
  if (s.bJulia) {
    c = {AwayFromZero(s.julia.re), AwayFromZero(s.julia.im)};
    z0 = Mul(s.orient, p);
    out.d0 = Deep(Mul(s.orient, dv), scale);
    out.dc = DeepValue{0, 0, 0};
  } else {
    c = Mul(s.orient, p);
    z0 = s.bZeroInit ? CComplex{0, 0} : p;
    const DeepValue dc = Deep(Mul(s.orient, dv), scale);
    out.dc = dc;
    if (s.bZeroInit) {
      start = ref.critical.get();
      out.d0 = DeepValue{0, 0, 0};
    } else if (!start) {  // z0 = c: step 1 of the orbit from 0
      start = ref.critical.get();
      out.nStart = 1;
      out.d0 = dc;
    } else {
      out.d0 = Deep(dv, scale);
    }
  }
  // The derivative by the picture's coordinate where the pixel begins: as the loops start
  // it (z depends on c in Mandelbrot pictures, on z0 only where z0 is c; in Julia pictures
  // on z0), or as the skip leaves it.
  const bool bStartsOnC = s.bJulia || z0 == c;
  out.dz = bStartsOnC ? DeepValue{1, 0, -scale} : DeepValue{0, 0, 0};
  out.nUnitExp = -scale;
  if (&ref == m_primary.get() && m_skip.nSteps > 0) {
    // Steps skipped: the first difference d grown by A.
    const bool bFromC = !s.bJulia;
    const CComplex d = bFromC ? CComplex{out.dc.re, out.dc.im}
                              : CComplex{out.d0.re, out.d0.im};
    const CWideComplex grown = TimesOf(m_skip.a, d);
    out.d0 = DeepValue{grown.m.re, grown.m.im, grown.e - scale};
    out.nStart = (s.bJulia || s.bZeroInit ? 0 : 1) + m_skip.nSteps;
    out.nSteps = m_skip.nSteps;
    // δ = A d to a double's rounding: dz/dc is A, by the picture's coordinate A · 2^−nScale.
    out.dz = DeepValue{m_skip.a.m.re, m_skip.a.m.im, m_skip.a.e - scale};
    start = s.bJulia ? ref.start.get() : ref.critical.get();
  }
  out.cx = c.re;
  out.cy = c.im;
  out.z0x = z0.re;
  out.z0y = z0.im;
  pixel = out;
  return start;
}

int CDeepRender::Iterate(PFN_FORMULAE_PERTURBED perturbed, const CReference& ref,
                         EngineResult& result, int nFormula, int nFilter, int nColorMethod,
                         int nBailout, CComplex v, CComplex& c, CComplex& z0) const {
  const CDeepSettings& s = m_settings;
  DeepPixel pixel;
  const CReferenceOrbit* start = MakePixel(ref, v, pixel, c, z0);
  const DeepOrbit startOrbit =
      start == ref.start.get() ? OrbitOf(*start)
                               : OrbitOf(*start, ref.nNucleusPeriod, ref.nucleusScale);
  const DeepOrbit criticalOrbit = OrbitOf(*ref.critical, ref.nNucleusPeriod, ref.nucleusScale);
  return perturbed(&result, nFormula, nFilter, nColorMethod, nBailout, s.nLimit, &pixel,
                   &startOrbit, &criticalOrbit, DeepFlags());
}

bool CDeepRender::Compute(PFN_FORMULAE_PERTURBED perturbed, EngineResult& result, int nFormula,
                          int nFilter, int nColorMethod, int nBailout, int x, int y,
                          CComplex& c, CComplex& z0) const {
  return ComputeAt(perturbed, result, nFormula, nFilter, nColorMethod, nBailout, PixelPoint(x, y),
                   c, z0);
}

bool CDeepRender::ComputeAt(PFN_FORMULAE_PERTURBED perturbed, EngineResult& result,
                            int nFormula, int nFilter, int nColorMethod, int nBailout,
                            CComplex v, CComplex& c, CComplex& z0) const {
  std::shared_ptr<const CReference> ref;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    ref = m_primary;
  }
  if (!ref) return false;
  const int rc =
      Iterate(perturbed, *ref, result, nFormula, nFilter, nColorMethod, nBailout, v, c, z0);
  if (rc != 1) return rc == 0;
  return ComputeOnOwn(perturbed, result, nFormula, nFilter, nColorMethod, nBailout, v, c, z0);
}

// References for pixels that outlive the render's: at the centres of square cells of 64,
// then 16, then 4 pixels about the pixel, then at the pixel itself. Where they lie
// depends on nothing but the pixel's place, so a picture is the same whatever order its
// pixels are computed in, on however many threads, in a band or whole.
bool CDeepRender::ComputeOnOwn(PFN_FORMULAE_PERTURBED perturbed, EngineResult& result,
                               int nFormula, int nFilter, int nColorMethod, int nBailout,
                               CComplex v, CComplex& c, CComplex& z0) const {
  static constexpr int kCellPixels[] = {64, 16, 4};
  for (int level = 0; level < 3; ++level) {
    const double w = m_pixel.re * kCellPixels[level], h = m_pixel.im * kCellPixels[level];
    const double i = std::floor((v.re - m_origin.re) / w), j = std::floor((v.im - m_origin.im) / h);
    if (!std::isfinite(i) || !std::isfinite(j)) break;
    const CCellKey key{level, static_cast<std::int64_t>(i), static_cast<std::int64_t>(j)};
    std::shared_ptr<CCell> cell;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      std::shared_ptr<CCell>& entry = m_own[key];
      if (!entry) entry = std::make_shared<CCell>();
      cell = entry;
    }
    // The pixels of a row meet a cell together: one of them makes its reference, the
    // others wait for it.
    std::call_once(cell->once, [&] {
      cell->ref = MakeReference({m_origin.re + (i + 0.5) * w, m_origin.im + (j + 0.5) * h},
                                nullptr, nullptr);
      if (!cell->ref) return;
      std::lock_guard<std::mutex> lock(m_mutex);
      m_nOwnSteps += static_cast<long long>(cell->ref->critical->Orbit().size());
      // Past the budget a cell's reference serves its pixel and goes: memory stays bounded
      // however many cells a huge picture needs, and the pixels are the same.
      cell->bKept = m_nOwnSteps <= kOwnStepBudget;
    });
    const std::shared_ptr<const CReference> ref = cell->ref;
    if (!cell->bKept) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_own.erase(key);
    }
    if (!ref) return false;
    const int rc =
        Iterate(perturbed, *ref, result, nFormula, nFilter, nColorMethod, nBailout, v, c, z0);
    if (rc != 1) return rc == 0;
  }
  const std::shared_ptr<const CReference> own = MakeReference(v, nullptr, nullptr);
  if (!own) return false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nOwnAtPixels;
  }
  return Iterate(perturbed, *own, result, nFormula, nFilter, nColorMethod, nBailout, v, c, z0) ==
         0;
}

void CDeepRender::ComputeBlock(PFN_FORMULAE_PERTURBED_BATCH batch, PFN_FORMULAE_PERTURBED perturbed,
                               int nFormula, int nFilter, int nColorMethod, int nBailout,
                               int nCount, const int* px, const int* py, EngineResult* results,
                               CComplex* c, CComplex* z0, CDeepScratch& scratch,
                               const CDeepNoting* noting) const {
  std::shared_ptr<const CReference> ref;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    ref = m_primary;
  }
  if (!ref) {
    for (int i = 0; i < nCount; ++i) results[i] = EngineResult{};
    if (noting) {
      for (int i = 0; i < nCount; ++i) noting->values[i] = EngineContinuous{0, 0, 0, noting->nFlags};
    }
    return;
  }
  const CReferenceOrbit* start = nullptr;
  for (int i = 0; i < nCount; ++i) {
    start = MakePixel(*ref, PixelPoint(px[i], py[i]), scratch.pixels[i], c[i], z0[i]);
  }
  const DeepOrbit startOrbit =
      start == ref->start.get() ? OrbitOf(*start)
                                : OrbitOf(*start, ref->nNucleusPeriod, ref->nucleusScale);
  const DeepOrbit criticalOrbit =
      OrbitOf(*ref->critical, ref->nNucleusPeriod, ref->nucleusScale);
  if (noting) {
    noting->batch(results, noting->values, noting->nFlags, scratch.status, nCount, nFormula,
                  nFilter, nColorMethod, nBailout, m_settings.nLimit, scratch.pixels,
                  &startOrbit, &criticalOrbit, DeepFlags(), scratch.lanes);
  } else {
    batch(results, scratch.status, nCount, nFormula, nFilter, nColorMethod, nBailout,
          m_settings.nLimit, scratch.pixels, &startOrbit, &criticalOrbit, DeepFlags(),
          scratch.lanes);
  }
  for (int i = 0; i < nCount; ++i) {
    if (scratch.status[i] == 0) continue;
    if (noting) *noting->pTarget = EngineContinuous{0, 0, 0, noting->nFlags};
    const bool bDone = scratch.status[i] == 1 &&
                       ComputeOnOwn(perturbed, results[i], nFormula, nFilter, nColorMethod,
                                    nBailout, PixelPoint(px[i], py[i]), c[i], z0[i]);
    if (!bDone) results[i] = EngineResult{};  // no orbit to follow: black
    if (noting) noting->values[i] = *noting->pTarget;
  }
}

void CDeepRender::DropOwnReferences() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_own.clear();
}

int CDeepRender::OwnReferences() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(m_own.size()) + m_nOwnAtPixels;
}
