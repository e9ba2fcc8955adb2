// Network transfers made on the user-interface thread while a window is open: the window keeps
// painting and its timers keep firing, but a click or a close box that arrives meanwhile waits
// for the call; only the main window's close box goes through at once and ends the call.
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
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
#include "support/fault_server.h"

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
  int closes = 0;
  std::function<void()> onClose;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
  void closeEvent(QCloseEvent* event) override {
    ++closes;
    if (onClose) onClose();
    event->accept();
  }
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

// The window's close box pressed, as the desktop reports it.
void CloseThroughTheWindowSystem(QWidget* window) {
  using Delivery = QWindowSystemInterface::AsynchronousDelivery;
  QWindowSystemInterface::handleCloseEvent<Delivery>(window->windowHandle());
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
      CloseThroughTheWindowSystem(&window);
      clickSent = true;
    });
    const int paintsBefore = window.paints;

    const std::string body = c.call();
    const int ticks = window.ticks;
    const int paints = window.paints - paintsBefore;
    const int clicks = window.clicks;
    const int closes = window.closes;

    EXPECT_EQ(body, "late");
    EXPECT_TRUE(clickSent);
    EXPECT_GE(ticks, 10);
    EXPECT_GE(paints, 2);
    EXPECT_EQ(clicks, 0) << "the click was handled inside the call";
    EXPECT_EQ(closes, 0) << "the close box of a window not let through was handled inside";
    EXPECT_TRUE(WaitUntil([&] { return window.clicks == 1 && window.closes == 1; }, 3000))
        << "the click or the close was lost instead of handled after the call, in order";
  }
}

// The main window's close box pressed while a server that accepted the connection stays
// silent: the close runs at once, inside the call, and ends the program; the call gives up
// without waiting for the network, and the click held back before the close goes with the
// program.
TEST_F(TransferWaitTest, MainWindowsCloseBoxEndsTheProgramInsideATransferAtOnce) {
  testing_support::FaultServer silent(testing_support::Fault::kStall);
  const std::string url = silent.Url("/");
  // Far longer than the close may take, and short enough for a program that holds the close
  // back to fail in time.
  constexpr long kTimeLimitMs = 10'000;
  constexpr qint64 kCloseAfterMs = 300;
  struct Case {
    const char* name;
    std::function<net::TransferOutcome()> call;
  };
  const Case cases[] = {
      {"request engine",
       [&] {
         net::HttpRequestOptions options;
         options.timeLimitMs = kTimeLimitMs;
         net::HttpRequest(url, options);
         return options.outcome;
       }},
      {"page fetch", [&] { return net::FetchOnce(url, kTimeLimitMs).outcome; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BusyWindow main;
    BusyWindow other;
    main.show();
    other.show();
    ASSERT_TRUE(WaitUntil(
        [&] { return main.windowHandle()->isExposed() && other.windowHandle()->isExposed(); },
        5000));
    runner_.LetCloseThrough(&main);
    QElapsedTimer clock;
    qint64 closedAtMs = -1;
    qint64 returnedAtMs = -1;
    net::TransferOutcome outcome = net::TransferOutcome::kAnswered;
    main.onClose = [&] {
      closedAtMs = clock.elapsed();
      QCoreApplication::exit(0);
    };
    QTimer::singleShot(0, &main, [&] {
      clock.start();
      QTimer::singleShot(kCloseAfterMs, &main, [&] {
        ClickThroughTheWindowSystem(other.button);
        CloseThroughTheWindowSystem(&main);
      });
      outcome = c.call();
      returnedAtMs = clock.elapsed();
    });
    EXPECT_EQ(QApplication::exec(), 0);

    EXPECT_EQ(main.closes, 1);
    EXPECT_GE(closedAtMs, kCloseAfterMs);
    EXPECT_LT(closedAtMs, kCloseAfterMs + 2000) << "the close waited for the transfer";
    EXPECT_GE(returnedAtMs, closedAtMs);
    EXPECT_LT(returnedAtMs - closedAtMs, 1000) << "the transfer went on after the close";
    EXPECT_EQ(outcome, net::TransferOutcome::kCancelled);
    QCoreApplication::processEvents();
    EXPECT_EQ(other.clicks, 0) << "input held back ran after the program's end";
  }
  runner_.LetCloseThrough(nullptr);
}

}  // namespace
