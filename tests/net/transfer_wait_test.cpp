// Network transfers made on the user-interface thread while a window is open: the window keeps
// painting and its timers keep firing, but a click that arrives meanwhile waits for the call.
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "net/http_request.h"
#include "net/page_fetch.h"
#include "platform/qt_waits.h"
#include "raw_http_server.h"

namespace {

using testing_support::HttpResponse;
using testing_support::RawHttpServer;
using testing_support::RecordedRequest;

constexpr auto kAnswerDelay = std::chrono::seconds(2);
constexpr int kTickMs = 50;

bool WaitUntil(const std::function<bool()>& done, int milliseconds) {
  QDeadlineTimer deadline(milliseconds);
  while (!done() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// A window with a button and a timer that repaints it, as the main window has.
class BusyWindow : public QWidget {
 public:
  BusyWindow() {
    resize(240, 120);
    button = new QPushButton(QStringLiteral("press"), this);
    button->setGeometry(20, 20, 120, 40);
    connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
    connect(&ticker, &QTimer::timeout, this, [this] {
      ++ticks;
      update();
    });
  }

  QPushButton* button;
  QTimer ticker;
  int ticks = 0;
  int clicks = 0;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

// A click as the desktop delivers one: queued with the window system, not sent to the widget.
void ClickThroughTheWindowSystem(QWidget* target) {
  QWindow* window = target->window()->windowHandle();
  const QPoint centre = target->rect().center();
  const QPointF local = target->mapTo(target->window(), centre);
  const QPointF global = target->mapToGlobal(centre);
  using Delivery = QWindowSystemInterface::AsynchronousDelivery;
  QWindowSystemInterface::handleMouseEvent<Delivery>(window, local, global, Qt::LeftButton,
                                                     Qt::LeftButton, QEvent::MouseButtonPress);
  QWindowSystemInterface::handleMouseEvent<Delivery>(window, local, global, Qt::NoButton,
                                                     Qt::LeftButton, QEvent::MouseButtonRelease);
}

class TransferWaitTest : public testing::Test {
 protected:
  void SetUp() override { previous_ = platform::InstallBlockingCallRunner(&runner_); }
  void TearDown() override { platform::InstallBlockingCallRunner(previous_); }

  platform::QtBlockingCallRunner runner_;
  platform::BlockingCallRunner* previous_ = nullptr;
};

TEST_F(TransferWaitTest, WindowPaintsAndTicksButTakesNoInputDuringATransfer) {
  RawHttpServer slow([](const RecordedRequest&) {
    std::this_thread::sleep_for(kAnswerDelay);
    return HttpResponse("HTTP/1.1 200 OK", "", "late");
  });
  const std::string url = slow.Url("/");
  struct Case {
    const char* name;
    std::function<std::string()> call;
  };
  const Case cases[] = {
      {"request engine", [&] { return net::HttpRequest(url); }},
      {"page fetch", [&] { return net::CurlPageFetch().Fetch(url); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BusyWindow window;
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return window.windowHandle()->isExposed(); }, 5000));
    window.ticker.start(kTickMs);
    bool clickSent = false;
    QTimer::singleShot(300, &window, [&] {
      ClickThroughTheWindowSystem(window.button);
      clickSent = true;
    });
    const int paintsBefore = window.paints;

    const std::string body = c.call();
    const int ticks = window.ticks;
    const int paints = window.paints - paintsBefore;
    const int clicks = window.clicks;

    EXPECT_EQ(body, "late");
    EXPECT_TRUE(clickSent);
    EXPECT_GE(ticks, 10);
    EXPECT_GE(paints, 2);
    EXPECT_EQ(clicks, 0) << "the click was handled inside the call";
    EXPECT_TRUE(WaitUntil([&] { return window.clicks == 1; }, 3000))
        << "the click was lost instead of handled after the call";
  }
}

}  // namespace
