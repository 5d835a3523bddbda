// CPlovenarView's construction: the defaults of every field and the binding of frm_core.
#include <cstdio>

#include "persist/plovenar_doc.h"
#include "view/plovenar_view.h"

CPlovenarView::CPlovenarView(CPlovenarDoc& doc, CPlatform& platform, CAppValues& app,
                             CRenderPool& pool, const std::string& strLibraryPath)
    : m_doc(doc),
      m_platform(platform),
      m_app(app),
      m_pool(pool),
      m_history(app.keptPictures),
      m_pColorDlg(std::make_unique<CColorControlsDlg>(platform)),
      m_pKernelDlg(std::make_unique<CKernelDlg>(platform)) {
  BindFormulaLibrary(strLibraryPath);
}

// A job still in the workers' hands is stopped, not waited for: it owns everything its
// chunks touch.
CPlovenarView::~CPlovenarView() { CancelJob(); }

CSize CPlovenarView::ImageSize() const { return m_doc.ImageSize(); }

// The view opens in every case; a failure is reported once, here, and again by every
// render that is requested without the library.
void CPlovenarView::BindFormulaLibrary(const std::string& strLibraryPath) {
  const auto status =
      strLibraryPath.empty() ? m_formulaLib.Load() : m_formulaLib.LoadFrom(strLibraryPath);
  switch (status) {
    case CFormulaLibrary::EStatus::CannotLoad: {
      char text[96];
      const long code = m_formulaLib.ErrorCode();
      std::snprintf(text, sizeof text, "Cannot load dll fails err=0x%lX = %ld",
                    static_cast<unsigned long>(code), code);
      m_platform.MessageBox(text);
      break;
    }
    case CFormulaLibrary::EStatus::NoFormulae:
      m_platform.MessageBox("Error: GetProcAddress(_formulae)");
      break;
    case CFormulaLibrary::EStatus::NoInitialize:
      m_platform.MessageBox("Error: GetProcAddress(_initialize)");
      break;
    default:
      break;
  }
}
