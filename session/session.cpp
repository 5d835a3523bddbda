/*
 * Holds the documents and views of one run and looks after its transfer file. Start sets
 * g_bSessionFiles once that file exists, and End deletes the file only while the flag is set, so a
 * second End does nothing. Views refer to their document, so both closing methods take views out
 * before the document they show. Tick and the queries find a document's views by comparing
 * addresses.
 */
#include "session/session.h"

#include <algorithm>
#include <cstdio>

#include "base/platform.h"
#include "persist/text_file.h"

namespace {

// The name's full path when the file opens for reading, the name as it was otherwise.
void ResolveIfPresent(std::string& name) {
  if (std::FILE* f = std::fopen(name.c_str(), "rb")) {
    std::fclose(f);
    name = FullPath(name);
  }
}

}  // namespace

bool CSession::Start(CPlatform& platform) {
  // Back to the defaults first: a second Start begins with the plain file names again, not with
  // the full paths the first one stored.
  m_app = CAppValues{};
  std::FILE* transfer = std::fopen(m_app.g_strTransferFile.c_str(), "wb");
  if (!transfer) {
    platform.MessageBox("Error, Opening File:" + m_app.g_strTransferFile);
    return false;
  }
  std::fclose(transfer);
  // Taken once the file exists; End then removes it by this path, whatever the current directory
  // is by that time.
  m_app.g_strTransferFile = FullPath(m_app.g_strTransferFile);
  ResolveIfPresent(m_app.g_strSessionColors);
  ResolveIfPresent(m_app.g_strSessionParams);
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
  m_docs.push_back(std::make_unique<CPlovenarDoc>(platform));
  return *m_docs.back();
}

CPlovenarView& CSession::NewView(CPlovenarDoc& doc, CPlatform& platform,
                                 const std::string& strLibraryPath) {
  m_views.push_back(std::make_unique<CPlovenarView>(doc, platform, m_app, m_pool, strLibraryPath));
  return *m_views.back();
}

void CSession::CloseView(CPlovenarView& view) {
  // Read before the erase below destroys the view; `view` must not be used after that, and doc is
  // compared only by address.
  CPlovenarDoc* doc = &view.GetDocument();
  std::erase_if(m_views, [&](const auto& v) { return v.get() == &view; });
  const bool bDocInUse = std::any_of(m_views.begin(), m_views.end(),
                                     [&](const auto& v) { return &v->GetDocument() == doc; });
  if (!bDocInUse) std::erase_if(m_docs, [&](const auto& d) { return d.get() == doc; });
}

void CSession::CloseDocument(CPlovenarDoc& doc) {
  std::erase_if(m_views, [&](const auto& v) { return &v->GetDocument() == &doc; });
  std::erase_if(m_docs, [&](const auto& d) { return d.get() == &doc; });
}

void CSession::Tick(CPlovenarDoc& activeDoc) {
  // By index, so a view added meanwhile cannot invalidate the walk.
  for (std::size_t i = 0; i < m_views.size(); ++i) {
    if (&m_views[i]->GetDocument() == &activeDoc) m_views[i]->OnUpdate(kTickHint);
  }
}

bool CSession::NeedsTicks(const CPlovenarDoc& doc) const {
  return std::any_of(m_views.begin(), m_views.end(), [&](const auto& v) {
    return &v->GetDocument() == &doc && v->NeedsTicks();
  });
}

// Also true when no view of doc wants ticks, so a true result alone does not mean that work is
// under way.
bool CSession::OnlyWaiting(const CPlovenarDoc& doc) const {
  return std::all_of(m_views.begin(), m_views.end(), [&](const auto& v) {
    return &v->GetDocument() != &doc || !v->NeedsTicks() || v->WaitingForWorkers();
  });
}

bool CSession::NeedsTicks() const {
  return std::any_of(m_views.begin(), m_views.end(),
                     [](const auto& v) { return v->NeedsTicks(); });
}
