// Memory for the big per-picture buffers (pixels, planes). A fresh page costs a fault the
// first time it is touched, and a render touches every page of these, so they come in
// whole huge pages where the system offers them.
#pragma once

#include <cstddef>
#include <memory>

struct CLargeBufferFree {
  void operator()(void* p) const;
};

template <class T>
using LargeBuffer = std::unique_ptr<T, CLargeBufferFree>;

// At least nBytes of uninitialised memory, or null when it cannot be had.
void* AllocateLarge(std::size_t nBytes);

// For the whole process, from the start of a program: every block of a megabyte or more
// is a mapping of its own, given back to the system when it is freed. Left to itself,
// glibc raises its threshold for that each time such a block is freed; from then on
// pictures and planes come from its heap, and it keeps their pages when they are freed,
// so a long session's resident memory only grows.
void KeepLargeBlocksMapped();
