#include "base/large_buffer.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdlib>
#include <mutex>

namespace {

constexpr std::size_t kHugePage = 2u << 20;

// glibc raises its mmap threshold each time a mapped block is freed, up to 32 MB; from
// then on pictures and planes come from its heap, and when they are freed it keeps their
// pages in its free lists instead of giving them back: a long session's resident memory
// only grows. A fixed threshold keeps every block of a megabyte or more a mapping of its
// own, returned to the system when it is freed.
void KeepLargeBlocksMapped() {
  static std::once_flag once;
  std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHugePage / 2)); });
}

}  // namespace

void CLargeBufferFree::operator()(void* p) const { std::free(p); }

void* AllocateLarge(std::size_t nBytes) {
  KeepLargeBlocksMapped();
  if (nBytes < kHugePage / 2) return std::malloc(nBytes == 0 ? 1 : nBytes);
  if (nBytes > SIZE_MAX - kHugePage) return nullptr;
  const std::size_t bytes = (nBytes + kHugePage - 1) / kHugePage * kHugePage;
  void* p = std::aligned_alloc(kHugePage, bytes);
  if (p) ::madvise(p, bytes, MADV_HUGEPAGE);  // advice only: small pages work as well
  return p;
}
