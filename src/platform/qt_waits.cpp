#include "platform/qt_waits.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <thread>

namespace platform {

void WaitProcessingEvents(int milliseconds) {
  // A local event loop sleeps until an event or the timer arrives, so the wait neither spins
  // nor delays the handlers that run inside it. The timer may fire a little early, so the
  // monotonic clock has the last word. When the program is ended inside the wait, the loop is
  // quit by someone else and the wait gives up at once.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (true) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now);
    QEventLoop loop;
    bool timerFired = false;
    QTimer::singleShot(static_cast<int>(left.count()), Qt::PreciseTimer, &loop, [&] {
      timerFired = true;
      loop.quit();
    });
    loop.exec();
    if (!timerFired) return;
  }
}

void QtBlockingCallRunner::Run(const std::function<void()>& call) {
  const QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr || QThread::currentThread() != application->thread()) {
    call();
    return;
  }
  QEventLoop loop;
  std::thread worker([&call, &loop] {
    call();
    // Queued: the loop may not be running yet, and it belongs to the other thread.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  // The loop also ends early when the program is being ended inside the call; the call's
  // result is still awaited, as the caller is owed one.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
}

}  // namespace platform
