// How a view binds frm_core, and what it does without it.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "compute/formula_library.h"
#include "support/view_fixture.h"

namespace {

using ViewBinding = CViewTest;

TEST_F(ViewBinding, EachFailureIsReportedAndTheViewStillOpens) {
  const std::string dir = CFormulaLibrary::ProgramDirectory();
  const struct {
    std::string path;
    const char* message;
  } cases[] = {
      {dir + "libno-such-library.so", "Cannot load dll fails err=0x2 = 2"},  // ENOENT
      {dir + "view_tests", "Cannot load dll fails err=0x8 = 8"},  // ENOEXEC: no library
      {dir + "libfrm_no_entries.so", "Error: GetProcAddress(_formulae)"},
      {dir + "libfrm_only_formulae.so", "Error: GetProcAddress(_initialize)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    m_platform.m_messages.clear();
    CPlovenarView view(m_doc, m_platform, m_app, m_pool, c.path);
    ASSERT_EQ(m_platform.m_messages.size(), 1u);
    EXPECT_EQ(m_platform.m_messages[0], c.message);

    // A render without the library is refused with a clear message, not attempted.
    ASSERT_EQ(m_doc.Picture().Create(320, 240), 1);
    view.OnFormula(1);
    view.OnUpdate(kTickHint);
    ASSERT_EQ(m_platform.m_messages.size(), 2u);
    EXPECT_EQ(m_platform.m_messages[1],
              "Cannot render: the formula library libfrm_core.so is not loaded");
    EXPECT_EQ(view.IsRendering(), 0);
    EXPECT_FALSE(view.NeedsTicks());
    EXPECT_EQ(view.PlanesValid(), 0);
  }
}

TEST_F(ViewBinding, TheProgramFolderIsUsedNotTheCurrentDirectory) {
  // A current directory without the library (and one with a file of that name that is no
  // library at all) changes nothing.
  const std::filesystem::path old = std::filesystem::current_path();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("plovenar-cwd-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / kFormulaLibraryFile) << "not a library";
  std::filesystem::current_path(dir);
  CPlovenarView view(m_doc, m_platform, m_app, m_pool);
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(m_platform.m_messages.empty());
  EXPECT_EQ(view.FormulaLibrary().Status(), CFormulaLibrary::EStatus::Loaded);
}

}  // namespace
