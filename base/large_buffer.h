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
