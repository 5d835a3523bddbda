/*
 * Owns a run's documents and views in two lists and manages the transfer file that lives from
 * Start to End. A view is tied to its document by reference, so closing removes views before the
 * document they show. Ticks and the queries about them walk the view list and pick a document's
 * views by address.
 */
#include "session/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "base/platform.h"
#include "base/regular_file.h"
#include "persist/text_file.h"

namespace {

// The name's full path when the file opens for reading, the name as it was otherwise.
void ResolveIfPresent(std::string& name) {
  if (RegularFileProblem(name).empty()) name = FullPath(name);
}

// Creates the file, or empties it. A pipe of that name is refused, not waited on.
bool CreateRegularFile(const std::string& name) {
  // O_NONBLOCK makes opening a pipe without a reader fail at once. O_TRUNC is left out because the
  // file type is not known yet.
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st;
  // The order counts: the file is emptied only once fstat has shown it to be a regular one.
  const bool bRegular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0;
  ::close(fd);
  return bRegular;
}

}  // namespace

bool CSession::Start(CPlatform& platform) {
  m_app = CAppValues{};
  if (!CreateRegularFile(m_app.g_strTransferFile)) {
    platform.MessageBox("Error, Opening File:" + m_app.g_strTransferFile);
    return false;
  }
  m_app.g_strTransferFile = FullPath(m_app.g_strTransferFile);
  ResolveIfPresent(m_app.g_strSessionColors);
  ResolveIfPresent(m_app.g_strSessionParams);
  // End deletes the transfer file only while this is set, and clears it, so a second End does
  // nothing.
  m_app.g_bSessionFiles = true;
  return true;
}

void CSession::End(CPlatform& platform) {
  if (m_app.g_bSessionFiles && std::remove(m_app.g_strTransferFile.c_str()) != 0) {
    platform.MessageBox("File: " + m_app.g_strTransferFile + " cannot be removed");
  }
  m_app.g_bSessionFiles = false;
}

CPlovenarDoc& CSession::NewDocument(CPlatform& platform) {
  m_app.g_bNewViewOnZoom = true;
  // Held by pointer, so the returned reference stays valid when the list grows.
  m_docs.push_back(std::make_unique<CPlovenarDoc>(platform));
  return *m_docs.back();
}

CPlovenarView& CSession::NewView(CPlovenarDoc& doc, CPlatform& platform,
                                 const std::string& strLibraryPath) {
  m_views.push_back(std::make_unique<CPlovenarView>(doc, platform, m_app, m_pool, strLibraryPath));
  return *m_views.back();
}

void CSession::CloseView(CPlovenarView& view) {
  // Taken first, because the erase below destroys the view.
  CPlovenarDoc* doc = &view.GetDocument();
  std::erase_if(m_views, [&](const auto& v) { return v.get() == &view; });
  const bool bDocInUse = std::any_of(m_views.begin(), m_views.end(),
                                     [&](const auto& v) { return &v->GetDocument() == doc; });
  // With two views on a document, closing one leaves it open; closing the other removes it.
  if (!bDocInUse) std::erase_if(m_docs, [&](const auto& d) { return d.get() == doc; });
}

void CSession::CloseDocument(CPlovenarDoc& doc) {
  std::erase_if(m_views, [&](const auto& v) { return &v->GetDocument() == &doc; });
  std::erase_if(m_docs, [&](const auto& d) { return d.get() == &doc; });
}

void CSession::Tick(CPlovenarDoc& activeDoc) {
  // By index, so a view added meanwhile cannot invalidate the walk.
  for (std::size_t i = 0; i < m_views.size(); ++i) {
    // The size is read anew each pass, so a view of this document added during OnUpdate is ticked
    // too.
    if (&m_views[i]->GetDocument() == &activeDoc) m_views[i]->OnUpdate(kTickHint);
  }
}

bool CSession::NeedsTicks(const CPlovenarDoc& doc) const {
  return std::any_of(m_views.begin(), m_views.end(), [&](const auto& v) {
    return &v->GetDocument() == &doc && v->NeedsTicks();
  });
}

bool CSession::OnlyWaiting(const CPlovenarDoc& doc) const {
  return std::all_of(m_views.begin(), m_views.end(), [&](const auto& v) {
    // Also true when no view of doc wants ticks; NeedsTicks(doc) tells the two cases apart.
    return &v->GetDocument() != &doc || !v->NeedsTicks() || v->WaitingForWorkers();
  });
}

bool CSession::NeedsTicks() const {
  return std::any_of(m_views.begin(), m_views.end(),
                     [](const auto& v) { return v->NeedsTicks(); });
}
