#include "app/program.h"

#include <QApplication>
#include <QScreen>

#include "app/main_window.h"
#include "app/view_window.h"

std::unique_ptr<CMainWindow> StartProgram(CSession& session, const std::vector<std::string>& args,
                                          std::function<void(const std::string&)> showMessage) {
  auto window = std::make_unique<CMainWindow>(session);
  if (showMessage) window->SetMessageHandler(showMessage);
  if (!session.Start(window->AppPlatform())) return nullptr;
  session.Values().g_bStepsInFlight = true;  // the window's steps never wait for the workers
  // Maximised; without a window manager to do that, it takes the screen's free area.
  if (QScreen* screen = window->screen()) window->setGeometry(screen->availableGeometry());
  window->showMaximized();
  if (!args.empty()) {
    window->OpenDocument(args.front());
  } else {
    window->NewDocument();
  }
  return window;
}

void EndProgram(CSession& session, std::unique_ptr<CMainWindow> window) {
  if (!window) return;
  CQtPlatform& platform = window->AppPlatform();
  window->close();
  session.End(platform);
  window.reset();
}

int RunWindowedProgram(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Plovenar");
  QApplication::setApplicationName("Plovenar");
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  CSession session;
  std::unique_ptr<CMainWindow> window = StartProgram(session, args);
  if (!window) return 1;
  const int code = app.exec();
  EndProgram(session, std::move(window));
  return code;
}
