#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include "app/application.h"

namespace app {

// Start-up includes the wait before the first page, so it gets more room than a page load.
inline constexpr int kStartupTimeoutMs = 30000;

// Processes events until the start-up steps have run; false when they did not in time.
inline bool WaitForStartup(Application& application) {
  if (application.StartupFinished()) return true;
  QEventLoop loop;
  QObject::connect(&application, &Application::startupFinished, &loop, &QEventLoop::quit);
  QTimer::singleShot(kStartupTimeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
  return application.StartupFinished();
}

// A left mouse press, as link labels react to it (they act on the press, not the click).
inline void PressLeft(QWidget* widget) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

}  // namespace app
