/*
 * Stores pictures under rising tickets and keeps m_nBytes equal to the sum of their Bytes(), so
 * whatever adds, removes or resizes an entry must adjust that total before KeepWithinBudget relies
 * on it.
 */
#include "view/kept_pictures.h"

std::size_t CKeptPicture::Bytes() const {
  const std::size_t nPicture = picture ? picture->Block().m_nSize : 0;
  return nPicture + planes.Count() * sizeof(CPlaneEntry);
}

std::uint64_t CKeptPictures::Keep(std::unique_ptr<CKeptPicture> kept) {
  const std::uint64_t nTicket = m_nNext++;
  m_nBytes += kept->Bytes();
  m_kept.emplace(nTicket, std::move(kept));
  KeepWithinBudget();
  return nTicket;
}

std::unique_ptr<CKeptPicture> CKeptPictures::Take(std::uint64_t nTicket) {
  const auto it = m_kept.find(nTicket);
  if (it == m_kept.end()) return nullptr;
  std::unique_ptr<CKeptPicture> kept = std::move(it->second);
  m_nBytes -= kept->Bytes();
  m_kept.erase(it);
  return kept;
}

void CKeptPictures::Drop(std::uint64_t nTicket) { Take(nTicket); }

bool CKeptPictures::GivePlanes(std::uint64_t nTicket, CPixelPlanes& planes) {
  const auto it = m_kept.find(nTicket);
  if (it == m_kept.end()) return false;
  CKeptPicture& kept = *it->second;
  const CDibBlock& block = kept.picture->Block();
  if (planes.Width() != block.Width() || planes.Height() != block.Height()) return false;
  // Bytes() includes the planes, so the old size comes off before they change and the new size
  // goes on after. The trim that follows may let go of this very picture, and the result is still
  // true.
  m_nBytes -= kept.Bytes();
  kept.planes = std::move(planes);
  planes.Free();
  m_nBytes += kept.Bytes();
  KeepWithinBudget();
  return true;
}

void CKeptPictures::SetBudget(std::size_t nBudget) {
  m_nBudget = nBudget;
  KeepWithinBudget();
}

void CKeptPictures::KeepWithinBudget() {
  while (m_nBytes > m_nBudget && !m_kept.empty()) {
    // Tickets only grow and the map sorts by them, so begin() is the picture kept longest.
    m_nBytes -= m_kept.begin()->second->Bytes();
    m_kept.erase(m_kept.begin());
  }
}
