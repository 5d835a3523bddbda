// CKeptPictures: the finished pictures the views' histories keep, so that going back shows
// one at once, within one memory budget for all views. Beyond the budget the pictures kept
// longest are let go; their history steps stay and render again when visited.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "image/image_buffer.h"
#include "image/pixel_planes.h"
#include "compute/pixel_pipeline.h"

// A picture as the view showed it, with what recolours it and what the render learned.
struct CKeptPicture {
  std::unique_ptr<CPictureLease> picture;  // shares the block until the view writes it
  CPixelPlanes planes;                     // empty when they did not describe it
  int nMaxIterReached = 0;
  bool bOrbitStats = false;
  int nOrbitArraySize = 0;
  CPixelState lastPixel;

  std::size_t Bytes() const;
};

class CKeptPictures {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t{256} << 20;

  explicit CKeptPictures(std::size_t nBudget = kDefaultBudget) : m_nBudget(nBudget) {}

  // Keeps a picture and returns its ticket (never 0); the oldest kept pictures go while
  // the total exceeds the budget, the new one too when it alone does.
  std::uint64_t Keep(std::unique_ptr<CKeptPicture> kept);
  // The picture of a ticket, taken out of the store; null when it has been let go.
  std::unique_ptr<CKeptPicture> Take(std::uint64_t nTicket);
  void Drop(std::uint64_t nTicket);
  // The planes of a kept picture, given when the view stops needing them: false (the
  // planes left with the caller) when the picture has been let go or they do not fit it.
  bool GivePlanes(std::uint64_t nTicket, CPixelPlanes& planes);

  std::size_t Bytes() const { return m_nBytes; }
  std::size_t Budget() const { return m_nBudget; }
  void SetBudget(std::size_t nBudget);

 private:
  void KeepWithinBudget();

  std::size_t m_nBudget;
  std::size_t m_nBytes = 0;
  std::uint64_t m_nNext = 1;
  std::map<std::uint64_t, std::unique_ptr<CKeptPicture>> m_kept;  // oldest first
};
