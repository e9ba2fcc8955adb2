#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include "app/application.h"
#include "platform/sites.h"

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

// Addresses that lead nowhere: for tests that look at the window, not at pages.
inline platform::Sites NowhereSites() {
  platform::Sites sites = platform::BuiltInSites();
  for (auto& address : sites.corePageAddress)
    address = "about:blank";
  sites.applicationSite = "http://127.0.0.1:9";
  sites.forumBase = "http://127.0.0.1:9/bbs/";
  sites.announcementAddress = "http://127.0.0.1:9/announcement.html";
  return sites;
}

// A left mouse press, as link labels react to it (they act on the press, not the click).
inline void PressLeft(QWidget* widget) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

}  // namespace app
