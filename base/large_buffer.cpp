/*
 * Serves large requests as whole, aligned huge pages and small ones from plain malloc; std::free
 * releases both kinds.
 */
#include "base/large_buffer.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdlib>

namespace {

constexpr std::size_t kHugePage = 2u << 20;

}  // namespace

void KeepLargeBlocksMapped() { mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHugePage / 2)); }

void CLargeBufferFree::operator()(void* p) const { std::free(p); }

void* AllocateLarge(std::size_t nBytes) {
  if (nBytes < kHugePage / 2) return std::malloc(nBytes == 0 ? 1 : nBytes);
  if (nBytes > SIZE_MAX - kHugePage) return nullptr;
  // Rounded up, since aligned_alloc wants a multiple of the alignment: 3 MiB becomes 4 MiB.
  const std::size_t bytes = (nBytes + kHugePage - 1) / kHugePage * kHugePage;
  void* p = std::aligned_alloc(kHugePage, bytes);
  if (p) ::madvise(p, bytes, MADV_HUGEPAGE);  // advice only: small pages work as well
  return p;
}
