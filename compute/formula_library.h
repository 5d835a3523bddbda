// The binding of a view to frm_core: the library is loaded at run time from the folder
// of the running program (never from the current directory, which a user may have
// pointed anywhere) and its two entry points are resolved by name.
#pragma once

#include <string>

#include "engine/frm_core.h"

class CFormulaLibrary {
 public:
  enum class EStatus { NotLoaded, Loaded, CannotLoad, NoFormulae, NoInitialize };

  CFormulaLibrary() = default;
  ~CFormulaLibrary();
  CFormulaLibrary(const CFormulaLibrary&) = delete;
  CFormulaLibrary& operator=(const CFormulaLibrary&) = delete;

  // Loads "libfrm_core.so" from the program's own folder.
  EStatus Load();
  // Loads a library by full path (tests and tools point at a build folder).
  EStatus LoadFrom(const std::string& path);

  EStatus Status() const { return m_status; }
  const std::string& ErrorText() const { return m_strError; }  // the loader's own words
  int ErrorCode() const { return m_nError; }  // errno after a failed load, 0 if none
  PFN_FORMULAE Formulae() const { return m_pfnFormulae; }
  PFN_INITIALIZE Initialize() const { return m_pfnInitialize; }
  // The batch form, when the library has one (nullptr otherwise: call Formulae per point).
  PFN_FORMULAE_BATCH FormulaeBatch() const { return m_pfnFormulaeBatch; }
  // The deep pixels' entry; null in a library without it (no deep pictures then).
  PFN_FORMULAE_PERTURBED FormulaePerturbed() const { return m_pfnFormulaePerturbed; }
  // The traced orbit of one point; null in a library without it.
  PFN_FORMULAE_ORBIT FormulaeOrbit() const { return m_pfnFormulaeOrbit; }
  PFN_FORMULAE_PERTURBED_BATCH FormulaePerturbedBatch() const {
    return m_pfnFormulaePerturbedBatch;
  }
  // The continuous value's switch; null in a library without it (no gradient then).
  PFN_CONTINUOUS Continuous() const { return m_pfnContinuous; }
  // May be null (a library without it): then the continuous values go one pixel at a time.
  PFN_FORMULAE_BATCH_CONTINUOUS FormulaeBatchContinuous() const {
    return m_pfnFormulaeBatchContinuous;
  }
  // The same for deep pixels; may be null too.
  PFN_FORMULAE_PERTURBED_BATCH_CONTINUOUS FormulaePerturbedBatchContinuous() const {
    return m_pfnFormulaePerturbedBatchContinuous;
  }

  // The folder that holds the running executable, with a trailing slash.
  static std::string ProgramDirectory();

 private:
  void Release();

  void* m_hFormulaLib = nullptr;
  PFN_FORMULAE m_pfnFormulae = nullptr;
  PFN_INITIALIZE m_pfnInitialize = nullptr;
  PFN_FORMULAE_BATCH m_pfnFormulaeBatch = nullptr;
  PFN_FORMULAE_PERTURBED m_pfnFormulaePerturbed = nullptr;
  PFN_FORMULAE_ORBIT m_pfnFormulaeOrbit = nullptr;
  PFN_FORMULAE_PERTURBED_BATCH m_pfnFormulaePerturbedBatch = nullptr;
  PFN_CONTINUOUS m_pfnContinuous = nullptr;
  PFN_FORMULAE_BATCH_CONTINUOUS m_pfnFormulaeBatchContinuous = nullptr;
  PFN_FORMULAE_PERTURBED_BATCH_CONTINUOUS m_pfnFormulaePerturbedBatchContinuous = nullptr;
  EStatus m_status = EStatus::NotLoaded;
  std::string m_strError;
  int m_nError = 0;
};

constexpr const char* kFormulaLibraryFile = "libfrm_core.so";
