// The waits a user meets when every site of the program accepts connections and never answers:
// start-up with a remembered login, opening the catalogue, and the main window's close box
// pressed three seconds into a transfer. Runs the program's Application in this process against
// the fault server's stall, answers its message boxes at once and prints one line a wait:
//   startup_with_login_ms, open_catalogue_ms, close_box_ms
// Run it with a display or with QT_QPA_PLATFORM=offscreen, and as root with
// QTWEBENGINE_DISABLE_SANDBOX=1. The figures are in docs/reliability.md.
#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "account/credentials_file.h"
#include "app/application.h"
#include "support/fault_server.h"
#include "support/loopback_socket.h"
#include "support/scripted_dialogs.h"

namespace {

constexpr int kCloseAfterMs = 3000;

platform::Sites SilentSites(const testing_support::FaultServer& silent) {
  platform::Sites sites = platform::BuiltInSites();
  for (auto& address : sites.corePageAddress)
    address = "about:blank";
  sites.applicationSite = silent.Url("/");
  sites.forumBase = silent.Url("/bbs/");
  sites.announcementAddress = silent.Url("/announcement.html");
  sites.catalogueBase = silent.Url("");
  sites.resourceBase = silent.Url("/");
  return sites;
}

app::FileLocations FilesIn(const QTemporaryDir& directory) {
  app::FileLocations files;
  files.credentialsDirectory = directory.path().toStdString();
  files.recordFile = std::filesystem::path(directory.path().toStdString()) / "record.dcb";
  return files;
}

// Milliseconds from the start to the end of start-up, with a remembered login.
qint64 StartupWithLogin(const testing_support::FaultServer& silent) {
  QTemporaryDir directory;
  const app::FileLocations files = FilesIn(directory);
  account::WriteCredentialsFile(files.credentialsDirectory, {"demo", "secret"});
  testing_support::ScriptedDialogs dialogs;
  app::Application application(SilentSites(silent), &dialogs, nullptr, files);
  QElapsedTimer clock;
  qint64 took = -1;
  QObject::connect(&application, &app::Application::startupFinished, [&] {
    took = clock.elapsed();
    QTimer::singleShot(0, [&] { application.OnMainWindowClosing(); });
  });
  clock.start();
  application.Start();
  QApplication::exec();
  return took;
}

// Runs `action` once start-up has finished (without a remembered login); `whileRunning` runs
// `afterMs` into it. Returns the milliseconds of the action.
qint64 AfterStartup(const testing_support::FaultServer& silent,
                    const std::function<void(app::Application&)>& action, int afterMs,
                    const std::function<void(app::Application&)>& whileRunning) {
  QTemporaryDir directory;
  testing_support::ScriptedDialogs dialogs;
  // Start-up is not what is measured here: the update check finds a port that refuses at once
  // (bound, never listening).
  const int refusing = testing_support::BoundLoopbackSocket();
  platform::Sites sites = SilentSites(silent);
  sites.announcementAddress =
      "http://127.0.0.1:" + std::to_string(testing_support::PortOf(refusing)) + "/";
  app::Application application(sites, &dialogs, nullptr, FilesIn(directory));
  qint64 took = -1;
  QObject::connect(&application, &app::Application::startupFinished, [&] {
    QTimer::singleShot(0, [&] {
      if (whileRunning) QTimer::singleShot(afterMs, [&] { whileRunning(application); });
      QElapsedTimer clock;
      clock.start();
      action(application);
      took = clock.elapsed();
      if (!application.Ending()) application.OnMainWindowClosing();
    });
  });
  application.Start();
  QApplication::exec();
  ::close(refusing);
  return took;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication qtApplication(argc, argv);
  testing_support::FaultServer silent(testing_support::Fault::kStall);

  std::printf("startup_with_login_ms %lld\n", static_cast<long long>(StartupWithLogin(silent)));
  std::fflush(stdout);
  std::printf("open_catalogue_ms %lld\n",
              static_cast<long long>(AfterStartup(
                  silent, [](app::Application& a) { a.OpenCatalogue(); }, 0, nullptr)));
  std::fflush(stdout);
  // From the press of the close box to the end of the program's event loop.
  QElapsedTimer sinceClose;
  AfterStartup(
      silent, [](app::Application& a) { a.OpenCatalogue(); }, kCloseAfterMs,
      [&](app::Application& a) {
        sinceClose.start();
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            a.Main().windowHandle());
      });
  std::printf("close_box_ms %lld\n", static_cast<long long>(sinceClose.elapsed()));
  return 0;
}
