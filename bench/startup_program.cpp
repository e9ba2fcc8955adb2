// The program as it starts, for the start-up benchmark: every start-up step runs, but the
// wait of one second that lets the first page load in peace is left out. Once the first page
// has loaded in the main window and start-up has finished, it prints
//   ready <CLOCK_MONOTONIC nanoseconds>
// and closes the main window, ending as the program ends.
//   startup_program --sites FILE
#include <time.h>

#include <QApplication>
#include <QWebEngineView>
#include <cstdio>
#include <memory>
#include <variant>

#include "app/application.h"
#include "app/browser_box.h"
#include "app/link_actions.h"
#include "platform/qt_waits.h"
#include "platform/sites.h"

namespace {

long long MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The real waits, without the start-up wait for the first page.
class WaitsWithoutStartupWait : public platform::Waits {
 public:
  void WaitProcessingEvents(int milliseconds) override {
    if (!skipped_ && milliseconds == app::kStartupPageWaitMilliseconds) {
      skipped_ = true;
      return;
    }
    waits_.WaitProcessingEvents(milliseconds);
  }

 private:
  platform::QtWaits waits_;
  bool skipped_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication qtApplication(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  if (argc != 3) return 2;
  auto sites = platform::LoadSitesFile(argv[2]);
  if (!std::holds_alternative<platform::Sites>(sites)) return 2;

  WaitsWithoutStartupWait waits;
  app::Application application(std::get<platform::Sites>(std::move(sites)), nullptr, &waits);
  struct State {
    bool pageLoaded = false;
    bool started = false;
  };
  auto state = std::make_shared<State>();
  auto finishWhenBoth = [&application, state] {
    if (!state->pageLoaded || !state->started) return;
    std::printf("ready %lld\n", MonotonicNanoseconds());
    std::fflush(stdout);
    application.Main().close();
  };
  QObject::connect(application.Main().Browser(), &QWebEngineView::loadFinished,
                   [state, finishWhenBoth](bool) {
                     state->pageLoaded = true;
                     finishWhenBoth();
                   });
  QObject::connect(&application, &app::Application::startupFinished, [state, finishWhenBoth] {
    state->started = true;
    finishWhenBoth();
  });
  application.Start();
  return QApplication::exec();
}
