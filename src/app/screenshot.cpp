/*
 * Drives scripted runs that save a PNG of one window and then close the main window. Each function
 * hooks the application's start-up signal, and the main-window variant also waits for the
 * browser's first load. Pictures are taken a settle delay later, and SavePicture prefers the
 * screen's capture of the native window over a widget grab.
 */
#include "app/screenshot.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <cstdio>
#include <memory>

#include "app/application.h"
#include "app/browser_box.h"
#include "app/user_cores.h"
#include "catalogue/catalogue_window.h"
#include "playback/core_manager_window.h"
#include "playback/core_select_window.h"

namespace app {
namespace {

// Time for the last frame of the page to reach the screen.
constexpr int kPaintSettleMilliseconds = 1500;
// A page that never finishes loading is photographed anyway.
constexpr int kGiveUpMilliseconds = 30000;

// The window system's picture holds what the window really shows; a widget grab is the
// fallback where there is no window system.
bool SavePicture(QWidget& window, const QString& file) {
  QPixmap picture;
  if (QScreen* screen = window.screen()) picture = screen->grabWindow(window.winId());
  // A null screen capture, or one at most one pixel wide, counts as failed, and the widget paints
  // itself into the picture instead.
  if (picture.isNull() || picture.width() <= 1) picture = window.grab();
  return picture.save(file, "PNG");
}

}  // namespace

void ScreenshotThenClose(Application& application, const QString& file) {
  struct State {
    bool pageLoaded = false;
    bool started = false;
    bool taken = false;
  };
  // Shared because every lambda copy, held by two connections and two timers, must see the same
  // flags. The taken flag makes the picture happen once, even though both the give-up timer and
  // the settle timer call take.
  auto state = std::make_shared<State>();
  auto take = [&application, file, state] {
    if (state->taken) return;
    state->taken = true;
    MainWindow& window = application.Main();
    if (!SavePicture(window, file)) std::fprintf(stderr, "cannot save the screenshot\n");
    window.close();
  };
  auto maybeTake = [state, take] {
    // Start-up and the first load may finish in either order; whichever comes second schedules the
    // picture.
    if (state->pageLoaded && state->started) QTimer::singleShot(kPaintSettleMilliseconds, take);
  };
  QObject::connect(application.Main().Browser(), &QWebEngineView::loadFinished,
                   [state, maybeTake](bool) {
                     // Only the first finished load counts; later loads schedule nothing more.
                     if (state->pageLoaded) return;
                     state->pageLoaded = true;
                     maybeTake();
                   });
  QObject::connect(&application, &Application::startupFinished, [state, maybeTake] {
    state->started = true;
    maybeTake();
  });
  QTimer::singleShot(kGiveUpMilliseconds, take);
}

void CatalogueScreenshotThenClose(Application& application, const QString& file) {
  // With the application as context, the handler is dropped if the application is destroyed before
  // start-up finishes.
  QObject::connect(&application, &Application::startupFinished, &application, [&application, file] {
    application.OpenCatalogue();
    catalogue::CatalogueWindow* window = application.Catalogue();
    QTreeWidget* titles = window->TitleList();
    // An empty catalogue is photographed with nothing selected.
    if (titles->topLevelItemCount() > 0) {
      titles->setCurrentItem(titles->topLevelItem(0));
      window->Handlers().ShowTitleDetail();
    }
    QTimer::singleShot(kPaintSettleMilliseconds, &application, [&application, window, file] {
      if (!SavePicture(*window, file)) std::fprintf(stderr, "cannot save the screenshot\n");
      application.Main().close();
    });
  });
}

void CoreManagerScreenshotThenClose(Application& application, const QString& file) {
  QObject::connect(&application, &Application::startupFinished, &application, [&application, file] {
    application.UserCores().OpenManager();
    playback::CoreManagerWindow* window = application.UserCores().Manager();
    if (!window->Cores().cores.empty()) {
      window->List()->setCurrentRow(0);
      window->OnEdit();
    }
    QTimer::singleShot(kPaintSettleMilliseconds, &application, [&application, window, file] {
      if (!SavePicture(*window, file)) std::fprintf(stderr, "cannot save the screenshot\n");
      application.Main().close();
    });
  });
}

}  // namespace app
