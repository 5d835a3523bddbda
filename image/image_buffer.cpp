#include "image/image_buffer.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "image/fold.h"

// The picture block and how many leases read it. A lease counts itself out with release
// order and a writer looks with acquire order, so a job's last read happens before the
// writer's first write.
struct CPictureLease::CShared {
  CDibBlock block;
  std::atomic<int> nReaders{0};
};

CPictureLease::~CPictureLease() {
  if (m_pShared) m_pShared->nReaders.fetch_sub(1, std::memory_order_release);
}

const CDibBlock& CPictureLease::Block() const { return m_pShared->block; }

std::string OutOfRangeMessage(int x, int y, CSize size) {
  char text[64];
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(size.cx)) {
    std::snprintf(text, sizeof text, "Error, X Pixel = %ld, out of range", static_cast<long>(x));
  } else {
    std::snprintf(text, sizeof text, "Error, Y Pixel = %ld, out of range", static_cast<long>(y));
  }
  return text;
}

CDibBlock TestPatternBlock(int nWidth, int nHeight, const std::atomic<bool>* pStop) {
  CDibBlock block = CDibBlock::Allocate(nWidth, nHeight);
  const int w = block.Width();
  const int h = block.Height();
  std::uint8_t* p = block.Bits();
  for (int y = 0; y < h; ++y) {
    if (pStop && y % 64 == 0 && pStop->load(std::memory_order_relaxed)) return {};
    const std::uint8_t blue = Fold(y);
    for (int x = 0; x < w; ++x, p += 3) {
      p[0] = blue;
      p[1] = 128;
      p[2] = Fold(x);
    }
  }
  return block;
}

namespace {

CImageStatus PutBlockPixel(CDibBlock& block, int x, int y, std::uint32_t colour) {
  const auto w = static_cast<unsigned>(block.Width());
  if (static_cast<unsigned>(x) >= w ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(block.Height())) {
    return CImageStatus::Failed(OutOfRangeMessage(x, y, {block.Width(), block.Height()}));
  }
  std::uint8_t* p = block.Bits() + 3 * (static_cast<std::size_t>(y) * w + static_cast<unsigned>(x));
  p[0] = static_cast<std::uint8_t>(colour >> 16);  // blue
  p[1] = static_cast<std::uint8_t>(colour >> 8);   // green
  p[2] = static_cast<std::uint8_t>(colour);        // red
  return {};
}

}  // namespace

CImageBuffer::CImageBuffer() : m_pMain(std::make_shared<CPictureLease::CShared>()) {}
CImageBuffer::~CImageBuffer() = default;

CDibBlock* CImageBuffer::Writable() {
  ++m_nChanges;
  if (m_pMain->nReaders.load(std::memory_order_acquire) > 0) {
    // A job still reads this block: the picture goes on in a copy of its own. Without the
    // memory for one, the write is refused and the picture stays as it is.
    auto copy = std::make_shared<CPictureLease::CShared>();
    copy->block = m_pMain->block.Copy();
    if (copy->block.IsEmpty() && !m_pMain->block.IsEmpty()) return nullptr;
    m_pMain = std::move(copy);
  }
  return &m_pMain->block;
}

const CDibBlock& CImageBuffer::Main() const { return m_pMain->block; }

std::unique_ptr<CPictureLease> CImageBuffer::Lease() const {
  auto lease = std::make_unique<CPictureLease>();
  m_pMain->nReaders.fetch_add(1, std::memory_order_relaxed);
  lease->m_pShared = m_pMain;
  return lease;
}

void CImageBuffer::Adopt(CDibBlock block) {
  ++m_nChanges;
  auto shared = std::make_shared<CPictureLease::CShared>();
  shared->block = std::move(block);
  m_pMain = std::move(shared);
}

CDibBlock CImageBuffer::Replace(CDibBlock block) {
  std::shared_ptr<CPictureLease::CShared> old = std::move(m_pMain);
  Adopt(std::move(block));
  // A reader lets go of its lease only after its last read of the block.
  if (old->nReaders.load(std::memory_order_acquire) == 0 && old.use_count() == 1) {
    return std::move(old->block);
  }
  return {};
}

void CImageBuffer::Adopt(std::unique_ptr<CPictureLease> lease) {
  if (!lease || !lease->m_pShared) return;
  ++m_nChanges;
  m_pMain = lease->m_pShared;
}

void CImageBuffer::AdoptTemp(CDibBlock block) { m_temp = std::move(block); }

int CImageBuffer::Create(int nWidth, int nHeight) {
  Adopt(CDibBlock{});  // freed before the new one is made, so both never coexist
  Adopt(TestPatternBlock(nWidth, nHeight));
  return Main().IsEmpty() ? 0 : 1;
}

int CImageBuffer::CreateTemp(int nWidth, int nHeight) {
  m_temp = CDibBlock{};
  m_temp = TestPatternBlock(nWidth, nHeight);
  return m_temp.IsEmpty() ? 0 : 1;
}

CImageStatus CImageBuffer::PutPixel(int x, int y, std::uint32_t colour) {
  CDibBlock* main = Writable();
  if (!main) return CImageStatus::Failed("Not enough memory to change the picture");
  return PutBlockPixel(*main, x, y, colour);
}

CImageStatus CImageBuffer::PutTempPixel(int x, int y, std::uint32_t colour) {
  return PutBlockPixel(m_temp, x, y, colour);
}

CSize CImageBuffer::GetSize() const { return {Main().Width(), Main().Height()}; }
std::uint8_t* CImageBuffer::GetBits() {
  CDibBlock* main = Writable();
  return main ? main->Bits() : nullptr;
}
const std::uint8_t* CImageBuffer::GetBits() const { return Main().Bits(); }

int CImageBuffer::SwapWithTemp() {
  CDibBlock* writable = Writable();
  if (!writable) return 0;
  CDibBlock& main = *writable;
  // A temporary block smaller than the picture would be overrun.
  if (main.IsEmpty() || m_temp.IsEmpty() || m_temp.PixelCount() < main.PixelCount()) return 0;
  if (m_temp.Width() == main.Width() && m_temp.Height() == main.Height()) {
    std::swap(main, m_temp);  // the same bytes as exchanging them one by one, at once
    return 1;
  }
  std::uint8_t* a = main.Bits();
  std::uint8_t* b = m_temp.Bits();
  const std::size_t bytes = 3 * main.PixelCount();
  for (std::size_t i = 0; i < bytes; ++i) std::swap(a[i], b[i]);
  return 1;
}

int CImageBuffer::HalfSizeToTemp() {
  const CDibBlock& main = Main();
  if (main.IsEmpty() || m_temp.IsEmpty() || m_temp.PixelCount() < main.PixelCount()) return 0;
  // The half picture is (W/2) × (H/2) with rows of W/2 pixels. An odd last column or row
  // has no square of its own and is left out, so every sampled pixel lands in its place.
  const std::size_t w = static_cast<std::size_t>(main.Width());
  const std::size_t h = static_cast<std::size_t>(main.Height());
  const std::size_t halfW = w / 2;
  const std::uint8_t* src = main.Bits();
  std::uint8_t* dst = m_temp.Bits();
  for (std::size_t r = 0; r < h / 2; ++r) {
    for (std::size_t c = 0; c < halfW; ++c) {
      const std::uint8_t* from = src + 3 * (2 * r * w + 2 * c);
      std::uint8_t* to = dst + 3 * (r * halfW + c);
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
  return 1;
}
