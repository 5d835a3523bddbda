#include "compute/formula_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

CFormulaLibrary::~CFormulaLibrary() { Release(); }

void CFormulaLibrary::Release() {
  if (m_hFormulaLib) dlclose(m_hFormulaLib);
  m_hFormulaLib = nullptr;
  m_pfnFormulae = nullptr;
  m_pfnInitialize = nullptr;
  m_pfnFormulaeBatch = nullptr;
  m_pfnFormulaePerturbed = nullptr;
  m_pfnFormulaeOrbit = nullptr;
  m_pfnFormulaePerturbedBatch = nullptr;
  m_pfnContinuous = nullptr;
  m_pfnFormulaeBatchContinuous = nullptr;
  m_pfnFormulaePerturbedBatchContinuous = nullptr;
  m_status = EStatus::NotLoaded;
  m_strError.clear();
  m_nError = 0;
}

std::string CFormulaLibrary::ProgramDirectory() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  const std::string exe(buffer, static_cast<std::size_t>(n));
  const std::size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string{} : exe.substr(0, slash + 1);
}

CFormulaLibrary::EStatus CFormulaLibrary::Load() {
  const std::string dir = ProgramDirectory();
  if (dir.empty()) {
    Release();
    m_status = EStatus::CannotLoad;
    m_strError = "the program's own folder cannot be found";
    return m_status;
  }
  return LoadFrom(dir + kFormulaLibraryFile);
}

CFormulaLibrary::EStatus CFormulaLibrary::LoadFrom(const std::string& path) {
  Release();
  // A path with a slash is opened as given; dlopen searches no folders for it. The library
  // stays loaded once it has been: its settings live in thread-local storage, and after
  // the last view had unloaded it, a library loaded again could give _initialize and
  // _formulae different records, so the next view rendered with settings it never set.
  m_hFormulaLib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!m_hFormulaLib) {
    // dlopen leaves no error number of its own: tell a missing or unreadable file from
    // one that is there but no loadable library.
    m_nError = ::access(path.c_str(), R_OK) == 0 ? ENOEXEC : errno;
    const char* why = dlerror();
    m_strError = why ? why : path;
    return m_status = EStatus::CannotLoad;
  }
  m_pfnFormulae = reinterpret_cast<PFN_FORMULAE>(dlsym(m_hFormulaLib, "_formulae"));
  if (!m_pfnFormulae) return m_status = EStatus::NoFormulae;
  m_pfnInitialize = reinterpret_cast<PFN_INITIALIZE>(dlsym(m_hFormulaLib, "_initialize"));
  if (!m_pfnInitialize) return m_status = EStatus::NoInitialize;
  m_pfnFormulaeBatch =
      reinterpret_cast<PFN_FORMULAE_BATCH>(dlsym(m_hFormulaLib, "_formulae_batch"));
  m_pfnFormulaeOrbit =
      reinterpret_cast<PFN_FORMULAE_ORBIT>(dlsym(m_hFormulaLib, "_formulae_orbit"));
  m_pfnFormulaePerturbed =
      reinterpret_cast<PFN_FORMULAE_PERTURBED>(dlsym(m_hFormulaLib, "_formulae_perturbed"));
  m_pfnFormulaePerturbedBatch = reinterpret_cast<PFN_FORMULAE_PERTURBED_BATCH>(
      dlsym(m_hFormulaLib, "_formulae_perturbed_batch"));
  m_pfnContinuous = reinterpret_cast<PFN_CONTINUOUS>(dlsym(m_hFormulaLib, "_continuous"));
  m_pfnFormulaeBatchContinuous = reinterpret_cast<PFN_FORMULAE_BATCH_CONTINUOUS>(
      dlsym(m_hFormulaLib, "_formulae_batch_continuous"));
  m_pfnFormulaePerturbedBatchContinuous = reinterpret_cast<PFN_FORMULAE_PERTURBED_BATCH_CONTINUOUS>(
      dlsym(m_hFormulaLib, "_formulae_perturbed_batch_continuous"));
  return m_status = EStatus::Loaded;
}
