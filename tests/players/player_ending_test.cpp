// A page that asks for the whole screen while the program is ending is refused: the closed
// window stays closed and nothing breaks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>

#include "app/page_object.h"
#include "players/player_program_test.h"

namespace app {
namespace {

// Once the main window was closed, the program has asked Qt to leave its event loop, and every
// event loop started after that returns at once: waits from here on process events directly.
bool ProcessEventsUntil(const std::function<bool()>& done, int milliseconds) {
  QDeadlineTimer deadline(milliseconds);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

TEST_F(PlayerPagesTest, AFullscreenRequestWhileTheProgramEndsIsRefused) {
  const PlayerPage& page = kPlayerPages[2];  // the plain video: quickest to play
  StartProgram(page);
  MainWindow& main = application->Main();
  PressPlay(page);
  ExpectPlaysWithSound(0.5);

  int requests = 0;
  QObject::connect(main.Browser()->page(), &QWebEnginePage::fullScreenRequested,
                   [&](const QWebEngineFullScreenRequest& request) {
                     if (request.toggleOn()) ++requests;
                   });
  // A click on the video asks for the whole screen, with the user's gesture as it must.
  const QStringList xy =
      RunScriptAndWait(main.Browser()->page(),
                       QStringLiteral("(function () { var v = document.querySelector('video');"
                                      " v.addEventListener('click', function () {"
                                      " v.requestFullscreen().catch(function () {}); });"
                                      " var r = v.getBoundingClientRect();"
                                      " return Math.round(r.left + r.width / 2) + ',' +"
                                      " Math.round(r.top + r.height / 3); })()"),
                       5000)
          .toString()
          .split(QLatin1Char(','));
  ASSERT_EQ(xy.size(), 2);
  const QPointF at(xy[0].toInt(), xy[1].toInt());
  QWidget* surface = main.Browser()->focusProxy();
  QMouseEvent press(QEvent::MouseButtonPress, at, surface->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, surface->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(surface, &press);
  QCoreApplication::sendEvent(surface, &release);
  // The click is on its way to the page; its request comes back once the window is closed.
  main.close();
  ASSERT_TRUE(application->Ending());
  ASSERT_TRUE(ProcessEventsUntil([&] { return requests > 0; }, kFullscreenTimeoutMs))
      << "the page's request never came";
  ProcessEventsUntil([] { return false; }, 1000);
  EXPECT_FALSE(main.ShowsPageFullScreen());
  EXPECT_FALSE(main.isFullScreen());
  EXPECT_FALSE(main.isVisible()) << "the closed window came back";
  EXPECT_FALSE(State().fullscreen) << "the page holds the screen";
}

}  // namespace
}  // namespace app
