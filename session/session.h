// CSession: one run of the windowed program. It owns the values all windows share, the
// fixed-name files of the start-up directory (the transfer file "Gorvel.tmp", created at
// start and deleted at exit, the seed parameter file "Gorvel.plv" with its picture
// Gorvel.bmp, and the default color file "Gorvel.clr"), the one worker pool every view
// renders on, and the run's documents and views.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/usable_cpus.h"
#include "persist/plovenar_doc.h"
#include "view/app_values.h"
#include "view/plovenar_view.h"
#include "compute/render_pool.h"

class CPlatform;

class CSession {
 public:
  // nWorkers threads render for every view: by default one per CPU the process may use.
  explicit CSession(int nWorkers = UsableCpus()) : m_pool(nWorkers) {}
  CSession(const CSession&) = delete;
  CSession& operator=(const CSession&) = delete;

  CAppValues& Values() { return m_app; }
  CRenderPool& Pool() { return m_pool; }

  // Start-up: the shared values set to their defaults, the transfer file created and its
  // full path taken, and the full paths of the seed and color files that exist. False
  // (after the message "Error, Opening File:Gorvel.tmp") when the transfer file cannot be
  // created: the program cannot run then.
  bool Start(CPlatform& platform);

  // Exit: the transfer file is deleted; "File: <name> cannot be removed" when it cannot be.
  void End(CPlatform& platform);

  // A new document. Every new document turns "New view on zoom" on for all windows.
  CPlovenarDoc& NewDocument(CPlatform& platform);
  // A new view of doc, bound to frm_core (strLibraryPath as for CPlovenarView).
  CPlovenarView& NewView(CPlovenarDoc& doc, CPlatform& platform,
                         const std::string& strLibraryPath = {});
  // Closes a view; its document closes with its last view.
  void CloseView(CPlovenarView& view);
  // Closes a document that has no view (one whose picture could not be opened).
  void CloseDocument(CPlovenarDoc& doc);

  // The active window's document: its renders' work goes first.
  void Activate(const CPlovenarDoc* doc) { m_pool.Prefer(doc); }
  // One idle tick for the document of the active window: each of its views advances its
  // render or cycles its colors by one step. Views of other documents wait.
  void Tick(CPlovenarDoc& activeDoc);
  // Whether every view of doc that wants ticks only waits for the workers.
  bool OnlyWaiting(const CPlovenarDoc& doc) const;
  // Whether any view wants ticks (a render pending or running, or colors cycling), or any
  // view of one document.
  bool NeedsTicks() const;
  bool NeedsTicks(const CPlovenarDoc& doc) const;

  const std::vector<std::unique_ptr<CPlovenarView>>& Views() const { return m_views; }
  const std::vector<std::unique_ptr<CPlovenarDoc>>& Documents() const { return m_docs; }

 private:
  CAppValues m_app;
  // The pool outlives the documents and views, and documents outlive their views: views
  // are declared last, so they are destroyed first.
  CRenderPool m_pool;
  std::vector<std::unique_ptr<CPlovenarDoc>> m_docs;
  std::vector<std::unique_ptr<CPlovenarView>> m_views;
};
