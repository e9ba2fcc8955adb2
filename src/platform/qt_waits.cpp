#include "platform/qt_waits.h"

#include <qpa/qwindowsysteminterface_p.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace platform {
namespace {

using WindowSystem = QWindowSystemInterfacePrivate;

// A copy of a user-input event of the window system, to be queued again later: the queue
// deletes the event it hands out. Null for a kind this layer does not know.
template <typename Event>
WindowSystem::WindowSystemEvent* CopyOf(const WindowSystem::WindowSystemEvent& event) {
  return new Event(static_cast<const Event&>(event));
}

WindowSystem::WindowSystemEvent* CopyOfInput(const WindowSystem::WindowSystemEvent& event) {
  switch (event.type) {
    case WindowSystem::Close:
      return CopyOf<WindowSystem::CloseEvent>(event);
    case WindowSystem::Enter:
      return CopyOf<WindowSystem::EnterEvent>(event);
    case WindowSystem::Leave:
      return CopyOf<WindowSystem::LeaveEvent>(event);
    case WindowSystem::Mouse:
      return CopyOf<WindowSystem::MouseEvent>(event);
    case WindowSystem::Wheel:
      return CopyOf<WindowSystem::WheelEvent>(event);
    case WindowSystem::Key:
      return CopyOf<WindowSystem::KeyEvent>(event);
    case WindowSystem::Touch:
      return CopyOf<WindowSystem::TouchEvent>(event);
    case WindowSystem::FileOpen:
      return CopyOf<WindowSystem::FileOpenEvent>(event);
    case WindowSystem::Tablet:
      return CopyOf<WindowSystem::TabletEvent>(event);
    case WindowSystem::TabletEnterProximity:
      return CopyOf<WindowSystem::TabletEnterProximityEvent>(event);
    case WindowSystem::TabletLeaveProximity:
      return CopyOf<WindowSystem::TabletLeaveProximityEvent>(event);
    case WindowSystem::PlatformPanel:
      return CopyOf<WindowSystem::PlatformPanelEvent>(event);
    case WindowSystem::ContextMenu:
      return CopyOf<WindowSystem::ContextMenuEvent>(event);
    case WindowSystem::EnterWhatsThisMode:
      return CopyOf<WindowSystem::WindowSystemEvent>(event);
    case WindowSystem::Gesture:
      return CopyOf<WindowSystem::GestureEvent>(event);
    default:
      return nullptr;
  }
}

// Holds back the window system's user input while it is installed. The toolkit's own way
// (processing events without user input) would hold back every window's close box too, and on
// X11 in a queue of its own out of reach, so the input is taken out of the toolkit's queue
// here instead, where a close can be told from a click.
class HeldInput final : public QWindowSystemEventHandler {
 public:
  explicit HeldInput(QWidget* closeThrough)
      : closeThrough_(closeThrough), previous_(WindowSystem::eventHandler) {
    WindowSystem::eventHandler = this;
  }
  ~HeldInput() override {
    WindowSystem::eventHandler = previous_;
    for (WindowSystem::WindowSystemEvent* event : held_)
      delete event;
  }
  HeldInput(const HeldInput&) = delete;
  HeldInput& operator=(const HeldInput&) = delete;

  bool sendEvent(WindowSystem::WindowSystemEvent* event) override {
    if ((event->type & WindowSystem::UserInputEvent) != 0 && !LetThrough(*event)) {
      if (WindowSystem::WindowSystemEvent* copy = CopyOfInput(*event)) {
        held_.push_back(copy);
        return true;
      }
    }
    return previous_ != nullptr ? previous_->sendEvent(event)
                                : QWindowSystemEventHandler::sendEvent(event);
  }

  // Puts the held input back at the head of the queue, in the order it came, to be handled at
  // the thread's next pass over its events.
  void HandBack() {
    for (auto event = held_.rbegin(); event != held_.rend(); ++event)
      WindowSystem::windowSystemEventQueue.prepend(*event);
    const bool any = !held_.empty();
    held_.clear();
    if (any) {
      if (QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher())
        dispatcher->wakeUp();
    }
  }

 private:
  bool LetThrough(const WindowSystem::WindowSystemEvent& event) const {
    if (event.type != WindowSystem::Close || !closeThrough_) return false;
    const QWindow* window = static_cast<const WindowSystem::CloseEvent&>(event).window.data();
    return window != nullptr && window == closeThrough_->windowHandle();
  }

  QPointer<QWidget> closeThrough_;
  QWindowSystemEventHandler* previous_;
  std::vector<WindowSystem::WindowSystemEvent*> held_;
};

}  // namespace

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

void QtBlockingCallRunner::Run(const std::function<void(CallCancellation&)>& call) {
  const QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr || QThread::currentThread() != application->thread()) {
    CallCancellation never;
    call(never);
    return;
  }
  CallCancellation cancellation;
  std::atomic<bool> finished{false};
  QEventLoop loop;
  HeldInput held(closeThrough_);
  std::thread worker([&call, &cancellation, &finished, &loop] {
    call(cancellation);
    finished.store(true);
    // Queued: the loop may not be running yet, and it belongs to the other thread.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  // Only the program's end quits the loop before the call has ended: the call gives up then,
  // and the input held back goes with the program.
  const bool ending = !finished.load();
  if (ending) cancellation.Request();
  worker.join();
  if (!ending) held.HandBack();
}

}  // namespace platform
