#include "app/program.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <clocale>
#include <cstdio>

#include "app/display_check.h"
#include "app/main_window.h"
#include "app/view_window.h"
#include "base/atomic_file_writer.h"

std::unique_ptr<CMainWindow> StartProgram(CSession& session, const std::vector<std::string>& args,
                                          std::function<void(const std::string&)> showMessage,
                                          std::function<void(CMainWindow&)> made) {
  auto window = std::make_unique<CMainWindow>(session);
  if (made) made(*window);
  if (showMessage) window->SetMessageHandler(showMessage);
  if (!session.Start(window->AppPlatform())) return nullptr;
  session.Values().g_bStepsInFlight = true;  // the window's steps never wait for the workers
  window->RestoreAutomaticLimit();
  if (window->RestoreGeometry()) {
    window->show();  // where it was left
  } else {
    // Maximised; without a window manager to do that, it takes the screen's free area.
    if (QScreen* screen = window->screen()) window->setGeometry(screen->availableGeometry());
    window->showMaximized();
  }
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
  if (const std::string problem = DisplayProblem(); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  QApplication app(argc, argv);
  // Qt takes the user's locale for everything; numbers in files and on the clipboard are
  // written and read with a point whatever the language.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setOrganizationName("Plovenar");
  QApplication::setApplicationName("Plovenar");
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  // A logout's SIGTERM (or Ctrl+C, or a lost terminal) closes the program as File Exit,
  // from the start on: a message box of the start-up is left, too.
  int wake[2] = {-1, -1};
  QPointer<CMainWindow> main;
  std::unique_ptr<QSocketNotifier> notifier;
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    notifier = std::make_unique<QSocketNotifier>(wake[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [&wake, &main] {
      unsigned char byte = 0;
      while (::read(wake[0], &byte, 1) == 1) {
      }
      if (main) main->CloseOnSignal();
    });
    AskToCloseOnSignals(wake[1]);
  }
  CSession session;
  std::unique_ptr<CMainWindow> window =
      StartProgram(session, args, {}, [&main](CMainWindow& made) { main = &made; });
  if (!window) return 1;
  // Closed before the loop began: a signal came while the start-up showed a message.
  const int code = window->isVisible() ? app.exec() : 0;
  // The end's own message (the transfer file that cannot be removed) is left by a signal
  // too, so the notifier stays until the end.
  EndProgram(session, std::move(window));
  notifier.reset();
  return code;
}
