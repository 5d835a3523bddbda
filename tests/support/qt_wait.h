// Runs the event loop, as the program's own loop would, until a condition holds.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

// What is already posted runs first: a command a start-up posts is part of what it set
// going. Gives up after nMaxMs and returns whether the condition holds.
inline bool RunUntil(const std::function<bool()>& done, int nMaxMs = 20000) {
  QElapsedTimer timer;
  timer.start();
  QCoreApplication::processEvents();
  while (!done() && timer.elapsed() < nMaxMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return done();
}
